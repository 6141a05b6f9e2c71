#pragma once

#include <QDialog>

namespace kivo {

// The terminal settings form, created last at start-up; its fields come with its own issue.
class TFormTerminais : public QDialog {
public:
    explicit TFormTerminais(QWidget *parent = nullptr);
};

}  // namespace kivo
