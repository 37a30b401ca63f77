#pragma once

#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace qib {

// The notification-area icon TrayIcon1: tooltip "QIB Archiver SE", a menu on right click with
// "QIB Archiver öffnen" as its bold default item, and a double click that does the same as that
// item.
class TTrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* parent = nullptr);
    ~TTrayIcon() override;
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // Shows or removes the icon.
    void setActive(bool aktiv);
    bool active() const;

    QSystemTrayIcon& symbol() { return *symbol_; }
    QMenu& menue() { return *menue_; }

signals:
    void JetztArchivieren();
    void Oeffnen();
    void Schliessen();

private:
    std::unique_ptr<QMenu> menue_;
    QSystemTrayIcon* symbol_;
};

} // namespace qib
