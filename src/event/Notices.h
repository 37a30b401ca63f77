#pragma once

#include <QByteArray>
#include <QList>

namespace qib {

// The kinds of a notice; each shows its own icon. The numbers are stored in the notices file of
// unattended runs (HinweisAblage).
enum class HinweisArt : int { Information = 0, Warnung = 1, Fehler = 2 };

// Where every part of the program reports refusals and failures: add the notices of one action
// with AddEvent, then call ShowEvents once. The notices window TnoticeForm implements it; logic
// that runs without windows takes a Hinweise& so that tests can pass a HinweisListe.
class Hinweise {
public:
    virtual ~Hinweise() = default;
    virtual void AddEvent(const QByteArray& text, HinweisArt kind) = 0;
    // Shows the notices (modally) if there are any; afterwards the list is empty.
    virtual void ShowEvents() = 0;
};

// Keeps the notices in memory: for tests and for running without a display.
class HinweisListe final : public Hinweise {
public:
    struct Hinweis {
        QByteArray Text;
        HinweisArt Art;
        friend bool operator==(const Hinweis&, const Hinweis&) = default;
    };
    void AddEvent(const QByteArray& text, HinweisArt kind) override { offen_.append({text, kind}); }
    // Moves the open notices to gezeigt().
    void ShowEvents() override {
        gezeigt_.append(offen_);
        offen_.clear();
    }
    const QList<Hinweis>& offen() const { return offen_; }
    const QList<Hinweis>& gezeigt() const { return gezeigt_; }

private:
    QList<Hinweis> offen_;
    QList<Hinweis> gezeigt_;
};

} // namespace qib
