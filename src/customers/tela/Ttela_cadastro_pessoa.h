#pragma once

#include "customers/CadastroPessoa.h"
#include "customers/ContatoPessoa.h"
#include "customers/registro/ClienteConsultas.h"
#include "customers/registro/TCnpj.h"
#include "platform/data/Dataset.h"

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTableWidget;

namespace kivo {

class ConfiguracoesLoja;
class ModeloReceberPessoa;
class DialogService;
class TDados;

// "Cadastro de Pessoas": the person being appended or edited in Dados.qryPessoas, with its
// contacts, picture and receivables. The caller appends or edits the row and runs the form
// modally; when it ends accepted the row is posted and committed with its contacts, otherwise
// the row is cancelled and no contact was written.
class Ttela_cadastro_pessoa : public QDialog {
    Q_OBJECT
public:
    Ttela_cadastro_pessoa(TDados &dados, ConfiguracoesLoja &configuracoes, DialogService &dialogos,
                          const ConfiguracaoConsultas &consultas, int usuario, QWidget *parent = nullptr);
    ~Ttela_cadastro_pessoa() override;

    // "GRAVAR | F5": the checks, then the person with its contacts; closes when saved.
    bool btnGravarClick();
    // The company look-up (search button, F2 in the CPF/CNPJ box).
    void pesquisaCnpj();
    // "PESQUISAR CEP" (also F2 in the postal-code box).
    void pesquisaCep();
    // Contacts: a new one (the person is not written for it), and removing the current one.
    void novoContato();
    void excluiContato();
    void carregaFoto(const QString &arquivo);
    void mostraPagina(int pagina);
    const QList<ContatoPessoa> &contatosPendentes() const { return m_contatos; }

    // ---- the pages and their buttons
    QPushButton *btnDadosBasicos, *btnAdicionais, *btnContatos, *btnFoto, *btnFinanceiro;
    QStackedWidget *paginas;
    QPushButton *btnGravar, *btnCancelar;

    // "Dados Básicos"
    QLineEdit *edtCodigo;
    QComboBox *cbTipo;
    QLineEdit *edtCnpj;
    QPushButton *btnPesquisaCnpj;
    QLineEdit *edtIE, *edtRazao, *edtFantasia, *edtCep;
    QPushButton *btnPesquisarCep;
    QLineEdit *edtEndereco, *edtNumero;
    QPlainTextEdit *edtComplemento;
    QLineEdit *edtBairro, *edtCodMun;
    QComboBox *cbCidade, *cbUF;
    QLineEdit *edtEmail, *edtWhatsapp, *edtFone1, *edtFone2, *edtCelular1, *edtCelular2;
    QComboBox *cbRegime, *cbIsento, *cbTipoRecebimento;
    QCheckBox *chkCli, *chkFun, *chkForn, *chkAtivo, *chkCcf, *chkAdm, *chkParc;

    // "Adicionais"
    QLineEdit *edtPai, *edtMae;
    QLabel *lblDtNasc;
    QLineEdit *edtDtNasc;
    QComboBox *cbECivil, *cbSexo;
    QLineEdit *edtSalario, *edtDtAdmissao, *edtDtDemissao, *edtLimite;
    QPlainTextEdit *edtObs;
    QCheckBox *chkAtendente, *chkTecnico;

    // "Contatos"
    QTableWidget *gridContatos;
    QPushButton *btnNovoContato, *btnExcluirContato;
    QLineEdit *edtDataRetorno, *edtTitulo;
    QPlainTextEdit *edtMotivo;

    // "Foto"
    QLabel *imgFoto;
    QPushButton *btnCarregarImagem, *btnLimparImagem;

    // "Financeiro"
    QTabBar *tabFinanceiro;
    QTableView *gridReceber;
    QLabel *lblCredito, *lblComprado, *lblSaldo;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QWidget *criaDadosBasicos();
    QWidget *criaAdicionais();
    QWidget *criaContatos();
    QWidget *criaFoto();
    QWidget *criaFinanceiro();
    bool teclas(QWidget *alvo, QKeyEvent *evento);
    // The CPF or CNPJ typed, by the type chosen: true when it is accepted (or empty, or the
    // zeros of an unidentified person); otherwise the validator's message is shown and the
    // keyboard put back on the box.
    bool confereDocumento();
    void FormShow();
    void aplicaMascara();
    void aplicaTipo();
    void carregaCampos();
    void descarregaCampos();
    void mostraContatos();
    void contatoEditado();
    void carregaFinanceiro();
    void mostraResumo(const ResumoCredito &resumo);
    void mostraFoto();
    void cancelaPessoa();

    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    DialogService &m_dialogos;
    DatasetBase &m_pessoa;
    CadastroPessoa m_cadastro;
    ClienteConsultas m_consultas;
    TCnpj m_cnpj;
    int m_usuario;
    QList<ContatoPessoa> m_contatos;
    int m_contatoAtual = -1;
    bool m_carregando = false;
    bool m_mostrado = false;
    Dataset m_receber;
    std::unique_ptr<ModeloReceberPessoa> m_modeloReceber;
};

}  // namespace kivo
