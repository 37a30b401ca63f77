#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qib {

class Hinweise;
struct Updateergebnis;

// The result of an update check, with the button that opens the download page in the browser.
class Tfrmupdate final : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmupdate(QWidget* parent = nullptr);
    Tfrmupdate(const Tfrmupdate&) = delete;
    Tfrmupdate& operator=(const Tfrmupdate&) = delete;

    // Where the refusal of a download address goes.
    void verbinden(Hinweise* hinweise) { Hinweise_ = hinweise; }

    // Fills the window from a reply; installiert is the installed version.
    void anzeigen(const Updateergebnis& ergebnis, const QByteArray& installiert);

    // Opens an address with the desktop's handler for it (tests catch it).
    std::function<void(const QUrl&)> UrlOeffnen;

    QLabel* lbactual;
    QLabel* lbnew;
    QLabel* lbwhat;
    QPlainTextEdit* Memo1;
    QPushButton* btndown;
    QPushButton* btnClose;

    const QByteArray& download() const { return Download; }

private:
    void btndownClick();

    Hinweise* Hinweise_ = nullptr;
    QByteArray Download;
};

} // namespace qib
