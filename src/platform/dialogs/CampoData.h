#pragma once

#include <QDateEdit>

namespace kivo {

// A date typed in as "dd/mm/aaaa", as a masked box takes it: Tab and Shift+Tab leave the field
// (a plain date edit walks its day, month and year first), and the arrow and page keys and the
// wheel change nothing, so a key meant for the list below never moves the date unseen.
class CampoData : public QDateEdit {
    Q_OBJECT
public:
    explicit CampoData(QWidget *parent = nullptr);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

}  // namespace kivo
