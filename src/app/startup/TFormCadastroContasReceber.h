#pragma once

#include <QDialog>

namespace kivo {

// The manual receivable form, created at start-up and shown later by the receivables screens;
// its fields and saving rules come with the receivables subsystem.
class TFormCadastroContasReceber : public QDialog {
public:
    explicit TFormCadastroContasReceber(QWidget *parent = nullptr);
};

}  // namespace kivo
