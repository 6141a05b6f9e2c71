#pragma once

#include "fiscal/nfce/ConsumidorNFCe.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kivo {

class DialogService;
class IdentificacaoConsumidor;

// "DADOS DO DESTINATÁRIO" of the emission form: the consumer of the NFC-e. Its fields stay
// disabled until F5 puts the identification in edit; F5 again saves it.
class PainelDestinatario : public QGroupBox {
public:
    PainelDestinatario(IdentificacaoConsumidor &identificacao, DialogService &dialogos, QWidget *parent = nullptr);

    // The identification of the sale's customer, saved.
    void carrega(int venda);
    // F5: edit, or save what was edited.
    void btn_gravarClick();
    // The search button beside the CPF/CNPJ.
    void spb_pesquisaClick();
    bool emEdicao() const { return m_editando; }
    // The identification as the fields hold it, saved or not.
    ConsumidorNFCe consumidor() const;
    void mostra(const ConsumidorNFCe &consumidor);
    // Before the note goes out: false, with the reason shown, when its CPF/CNPJ cannot be sent.
    bool confereDocumento();
    // The CPF/CNPJ of the identification kept on the sale, as the note goes out; false, with the
    // failure shown, when it could not be written (nothing goes out then).
    bool gravaDocumento(int venda);

    QPushButton *btn_gravar;
    QWidget *pnlDados;
    QLineEdit *edtCnpjCpf;
    QPushButton *spb_pesquisa;
    QLineEdit *edtRazao, *edtEndereco, *edtNumero, *edtBairro, *edtCodMun;
    QComboBox *cbMunicipio;
    QLineEdit *edtCep, *edtUF, *edtFone;

private:
    void estado(bool editando);
    void escolheCidade(int indice);

    IdentificacaoConsumidor &m_identificacao;
    DialogService &m_dialogos;
    bool m_editando = false;
};

}  // namespace kivo
