#pragma once

#include <QByteArray>
#include <QLineEdit>

namespace qib {

// A line that shows a path. Paths are byte strings and need not be valid UTF-8; the line can
// only show text, so the bytes are kept beside it and pfad() gives them back unchanged as long
// as the shown text is the one they were set with. Text put in by other means (typed, or set
// with setText) is taken as UTF-8.
class Pfadfeld final : public QLineEdit {
    Q_OBJECT
public:
    explicit Pfadfeld(QWidget* eltern = nullptr) : QLineEdit(eltern) {}

    void setPfad(const QByteArray& pfad);
    QByteArray pfad() const;

private:
    QByteArray Pfad;
};

} // namespace qib
