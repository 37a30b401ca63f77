#pragma once

#include <QMainWindow>

namespace qib {

// The main window: the folder tree on the left, the settings pages on the right.
class TForm1 final : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};

} // namespace qib
