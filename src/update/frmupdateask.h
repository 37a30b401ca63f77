#pragma once

#include "update/Updatepruefung.h"

#include <QDialog>

namespace qib {

// "Nach Update suchen": asks before every update check. The button pressed is the result code.
class Tfrmupdateask final : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmupdateask(QWidget* parent = nullptr);
    Tfrmupdateask(const Tfrmupdateask&) = delete;
    Tfrmupdateask& operator=(const Tfrmupdateask&) = delete;

    // The result codes of the three buttons; closing the window otherwise gives QDialog::Rejected.
    enum Ergebnis { JetztSuchen = 1, SpaeterSuchen = 2, NieSuchen = 3 };
    static Updatefrage antwort(int ergebnis);
};

} // namespace qib
