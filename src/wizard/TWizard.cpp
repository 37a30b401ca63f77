/*
 * Implements TWizard's stepping. The active page's name comes from Pages_, and its position in
 * PageSteps_ is the step index. Next and Back move that index by one through aktivieren after
 * OnNext or OnBack may refuse. Assigning a button registers a click handler that captures this
 * wizard. Clicks and assignments refresh the captions, and steps also refresh the side picture.
 */
#include "wizard/TWizard.h"

namespace qib {

void TWizard::setNextButton(TWizardButton* knopf) {
    NextButton_ = knopf;
    if (knopf)
        knopf->beiKlick([this] { NextClick(); });
    beschriftungen_setzen();
}

void TWizard::setBackButton(TWizardButton* knopf) {
    BackButton_ = knopf;
    if (knopf)
        knopf->beiKlick([this] { BackClick(); });
    beschriftungen_setzen();
}

void TWizard::setCancelButton(TWizardButton* knopf) {
    CancelButton_ = knopf;
    if (knopf)
        knopf->beiKlick([this] { CancelClick(); });
    beschriftungen_setzen();
}

QString TWizard::aktiver_name() const {
    return Pages_ ? Pages_->aktive_seite() : QString();
}

// Without a page container the empty name is looked up, which gives -1 unless PageSteps_ lists an
// empty name.
int TWizard::Index() const {
    return int(PageSteps_.indexOf(aktiver_name()));
}

void TWizard::aktivieren(int index) {
    // Out-of-range indices do nothing, so stepping past either end, or from -1 back to -2, leaves
    // the page as it is.
    if (Pages_ && index >= 0 && index < PageSteps_.size())
        Pages_->seite_aktivieren(PageSteps_[index]);
}

void TWizard::Loaded() {
    aktivieren(0);
    beschriftungen_setzen();
    seitenbild_setzen();
}

void TWizard::NextClick() {
    const int index = Index();
    // With five steps, index 4 goes to OnFinish. An unlisted active page (-1) passes the test,
    // asks OnNext, and then steps to index 0.
    if (index < PageSteps_.size() - 1) {
        bool allowchange = true;
        if (OnNext)
            OnNext(*this, index, allowchange, aktiver_name());
        if (allowchange)
            aktivieren(index + 1);
    } else if (OnFinish) {
        OnFinish(*this);
    }
    beschriftungen_setzen();
    seitenbild_setzen();
}

void TWizard::BackClick() {
    const int index = Index();
    // Index -1 also passes here: OnBack is asked, but aktivieren(-2) changes nothing.
    if (index != 0) {
        bool allowchange = true;
        if (OnBack)
            OnBack(*this, index, allowchange, aktiver_name());
        if (allowchange)
            aktivieren(index - 1);
    }
    beschriftungen_setzen();
    seitenbild_setzen();
}

void TWizard::CancelClick() {
    if (OnCancel)
        OnCancel(*this);
}

void TWizard::beschriftungen_setzen() {
    if (CancelButton_)
        CancelButton_->setCaption(QString::fromUtf8("&Abbrechen"));
    if (BackButton_)
        BackButton_->setCaption(QString::fromUtf8("< Zurück"));
    if (NextButton_)
        NextButton_->setCaption(
            QString::fromUtf8(Index() == PageSteps_.size() - 1 ? "&Fertigstellen" : "Weiter >"));
}

void TWizard::seitenbild_setzen() {
    if (!SideImage_ || !Images_)
        return;
    const int position = int(ImageSteps_.indexOf(aktiver_name()));
    // A page missing from ImageSteps_, or listed past the image count, shows image 0. Example: the
    // third listed page with only two images shows image 0.
    SideImage_->bild_zeigen(*Images_, position >= 0 && position < Images_->Count() ? position : 0);
}

} // namespace qib
