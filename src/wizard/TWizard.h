#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qib {

// What TWizard needs of its page container: the name of the active page, and switching pages.
class TWizardPages {
public:
    virtual ~TWizardPages() = default;
    virtual QString aktive_seite() const = 0;
    virtual void seite_aktivieren(const QString& name) = 0;
};

// What TWizard needs of a button: its caption, and being told of its clicks.
class TWizardButton {
public:
    virtual ~TWizardButton() = default;
    virtual void setCaption(const QString& caption) = 0;
    virtual void beiKlick(std::function<void()> handler) = 0;
};

// The image list for side pictures: only its size matters to the wizard.
class TWizardImages {
public:
    virtual ~TWizardImages() = default;
    virtual int Count() const = 0;
};

// The picture control that shows the side picture of the active page.
class TWizardSideImage {
public:
    virtual ~TWizardSideImage() = default;
    virtual void bild_zeigen(const TWizardImages& images, int index) = 0;
};

// The wizard's page stepping: walks the pages of Pages in the order of PageSteps with the next and
// back buttons, asks OnNext and OnBack whether a step may happen, calls OnFinish on the last step
// and OnCancel for the cancel button, and keeps the button captions and the side picture current.
class TWizard final {
public:
    TWizard() = default;
    TWizard(const TWizard&) = delete;
    TWizard& operator=(const TWizard&) = delete;

    // Sender, Index (position of the active page in PageSteps), Allowchange (true on entry; false
    // refuses the step), Title (name of the active page).
    using SchrittEreignis =
        std::function<void(TWizard& Sender, int Index, bool& Allowchange, const QString& Title)>;
    using Ereignis = std::function<void(TWizard& Sender)>;

    SchrittEreignis OnNext;
    SchrittEreignis OnBack;
    Ereignis OnFinish;
    Ereignis OnCancel;

    void setPages(TWizardPages* pages) { Pages_ = pages; }
    void setPageSteps(const QStringList& steps) { PageSteps_ = steps; }
    void setImages(TWizardImages* images) { Images_ = images; }
    void setImageSteps(const QStringList& steps) { ImageSteps_ = steps; }
    void setSideImage(TWizardSideImage* bild) { SideImage_ = bild; }
    // Assigning a button makes the wizard handle its clicks; the captions are set at once.
    void setNextButton(TWizardButton* knopf);
    void setBackButton(TWizardButton* knopf);
    void setCancelButton(TWizardButton* knopf);

    const QStringList& PageSteps() const { return PageSteps_; }
    // Position of the active page in PageSteps, -1 when it is not listed.
    int Index() const;

    // After everything is assigned: the first page of PageSteps becomes active.
    void Loaded();

    void NextClick();
    void BackClick();
    void CancelClick();

    // The captions: "&Abbrechen", "< Zurück", and "&Fertigstellen" on the last step, else "Weiter
    // >".
    void beschriftungen_setzen();
    void seitenbild_setzen();

private:
    void aktivieren(int index);
    QString aktiver_name() const;

    TWizardPages* Pages_ = nullptr;
    QStringList PageSteps_;
    TWizardImages* Images_ = nullptr;
    QStringList ImageSteps_;
    TWizardSideImage* SideImage_ = nullptr;
    TWizardButton* NextButton_ = nullptr;
    TWizardButton* BackButton_ = nullptr;
    TWizardButton* CancelButton_ = nullptr;
};

} // namespace qib
