/*
 * Entry form for one receivable, used both to create it and to change it. The constructor fills
 * the fields, from the stored record when the code is positive, and locks those that may not
 * change. On saving, btnGravarClick() gathers the fields into a LivroCaixa::Receber, has it
 * checked, and either points the operator to the refused field or passes it to m_cadastro. The
 * code given at construction decides throughout whether this is a new record, and the dialog
 * closes as accepted only after the save succeeds.
 */
#include "receivables/telas/TFormCadastroContasReceber.h"

#include "app/TDados.h"
#include "app/TraducaoTela.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/FecharComAltF4.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/telas/CampoDataVazia.h"
#include "receivables/telas/CampoValor.h"
#include "receivables/telas/ListaEscolha.h"
#include "receivables/telas/TeclasFormulario.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

// A codigo of 0 opens an empty form and a positive one loads that record. The code is kept in
// m_codigo, because btnGravarClick() needs it again to tell a new record from a changed one.
TFormCadastroContasReceber::TFormCadastroContasReceber(TDados &dados, DialogService &dialogos, int codigo, QWidget *parent)
    : QDialog(parent), m_dados(dados), m_dialogos(dialogos), m_cadastro(dados), m_codigo(codigo)
{
    setObjectName(u"FormCadastroContasReceber"_s);
    TraducaoTela::instala(this, dados);
    setWindowTitle(u"Cadastro de Contas à Receber"_s);
    auto *layout = new QVBoxLayout(this);
    auto *campos = new QFormLayout;
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setReadOnly(true);
    DBEdit5 = new QDateEdit(Clock::today(), this);
    DBComboBoxEh1 = new QComboBox(this);
    // Each text carries a one-letter code as item data. Saving reads the letter and loading
    // searches for it: a stored "R" is found at index 2 and shows CARTÃO.
    for (const auto &[texto, valor] : {std::pair{u"CARTEIRA"_s, u"T"_s}, std::pair{u"CHEQUE"_s, u"C"_s},
                                        std::pair{u"CARTÃO"_s, u"R"_s}, std::pair{u"BOLETO"_s, u"B"_s}})
        DBComboBoxEh1->addItem(texto, valor);
    // A new receivable starts with no type chosen. If it stays that way, currentData() is invalid
    // and the type goes to the check as an empty string.
    DBComboBoxEh1->setCurrentIndex(-1);
    DBEdit2 = new QLineEdit(this);
    DBEdit2->setMaxLength(15);
    DBEdit6 = new QLineEdit(this);
    DBEdit6->setReadOnly(true);
    DBLookupComboboxEh4 = new ListaEscolha(u"DBLookupComboboxEh4"_s, this);
    DBLookupComboboxEh4->setItens(m_cadastro.clientes());
    DBEdit7 = new CampoDataVazia(u"DBEdit7"_s, this);
    DBEdit3 = new QLineEdit(this);
    DBEdit3->setMaxLength(50);
    DBEdit4 = new CampoValor(u"DBEdit4"_s, this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setRange(1, 1000);
    DBEdit5->setDisplayFormat(u"dd/MM/yyyy"_s);
    campos->addRow(u"Código"_s, DBEdit1);
    campos->addRow(u"Emissão"_s, DBEdit5);
    campos->addRow(u"Tipo"_s, DBComboBoxEh1);
    campos->addRow(u"Documento"_s, DBEdit2);
    campos->addRow(u"Empresa"_s, DBEdit6);
    campos->addRow(u"Cliente"_s, DBLookupComboboxEh4);
    campos->addRow(u"Vencimento"_s, DBEdit7);
    campos->addRow(u"Histórico"_s, DBEdit3);
    campos->addRow(u"Valor"_s, DBEdit4);
    campos->addRow(u"Nº Parcelas"_s, SpinEdit1);
    layout->addLayout(campos);
    auto *botoes = new QHBoxLayout;
    auto *cancelar = new QPushButton(u"CANCELAR | ESC"_s, this);
    cancelar->setObjectName(u"btnCancelar"_s);
    auto *gravar = new QPushButton(u"RAVAR | F5"_s, this);
    gravar->setObjectName(u"btnGravar"_s);
    for (QPushButton *b : {cancelar, gravar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(gravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    // textEdited comes only from the user's editing, so the setText() inside the handler does not
    // call it again, and text loaded from a record is left as stored.
    for (QLineEdit *e : {DBEdit2, DBEdit3})
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) { e->setText(t.toUpper()); });
    // Enter moves on like Tab, field by field; F5 and Esc reach the form from any field.
    const QList<QWidget *> ordem = {DBEdit1, DBEdit5, DBComboBoxEh1, DBEdit2, DBEdit6, DBLookupComboboxEh4,
                                    DBEdit7, DBEdit3, DBEdit4, SpinEdit1};
    // The list gives the tab order as a chain of neighbouring pairs, so a new field must be put in
    // it at its place both to be reached in turn and to have its keys filtered.
    for (qsizetype i = 0; i < ordem.size(); ++i) {
        ordem[i]->installEventFilter(this);
        if (i > 0)
            setTabOrder(ordem[i - 1], ordem[i]);
    }
    // The number shown comes from codigoExibido() and is for display only; the save uses m_codigo,
    // not this text.
    DBEdit1->setText(QString::number(m_cadastro.codigoExibido(codigo)));
    int empresa = 0;
    if (codigo > 0) {
        const LivroCaixa::Receber r = m_cadastro.carrega(codigo);
        empresa = r.empresa;
        DBEdit5->setDate(r.data);
        // findData() returns -1 for a letter that is not in the list, which leaves the type blank
        // instead of showing a wrong one.
        DBComboBoxEh1->setCurrentIndex(DBComboBoxEh1->findData(r.tipo));
        DBEdit2->setText(r.doc);
        DBLookupComboboxEh4->setCodigo(r.cliente);
        DBEdit7->setDate(r.vencimento);
        DBEdit3->setText(r.historico);
        DBEdit4->setValor(r.valor);
        // Parcels are made only for a new receivable; a sale's keeps its value and customer.
        SpinEdit1->setReadOnly(true);
        const bool daVenda = m_cadastro.origem(codigo).daVenda;
        DBEdit4->setReadOnly(daVenda);
        DBLookupComboboxEh4->setEnabled(!daVenda);
    }
    // For a new receivable empresa is still 0 here; otherwise it is the company of the loaded
    // record.
    DBEdit6->setText(m_cadastro.empresaExibida(empresa));
}

// Translates the field named by a refusal into the widget to focus, which keeps the checking code
// free of widgets. A new Campo value needs its own case here.
QWidget *TFormCadastroContasReceber::campoDe(CadastroContasReceber::Campo campo) const
{
    switch (campo) {
    case CadastroContasReceber::Campo::Cliente:
        return DBLookupComboboxEh4;
    case CadastroContasReceber::Campo::Documento:
        return DBEdit2;
    case CadastroContasReceber::Campo::Vencimento:
        return DBEdit7;
    case CadastroContasReceber::Campo::Valor:
        return DBEdit4;
    }
    // Reached only by a value outside the four cases. It keeps the result non-null, and the caller
    // uses the pointer without testing it.
    return DBEdit2;
}

// Returns true once the record is saved and the dialog accepted. Any refusal returns false and
// leaves the entries in place for correction.
bool TFormCadastroContasReceber::btnGravarClick()
{
    // The field being left hands its text over first, as leaving it would.
    TeclasFormulario::saiDoCampo(this);
    // Moving the focus makes the previous field go through its normal leaving step before the
    // values are read. It also means that after a refusal from grava() the cursor is in the
    // document field.
    DBEdit2->setFocus();
    LivroCaixa::Receber r;
    r.data = DBEdit5->date();
    r.tipo = DBComboBoxEh1->currentData().toString();
    r.doc = DBEdit2->text();
    r.cliente = DBLookupComboboxEh4->codigo();
    r.vencimento = DBEdit7->date();
    r.historico = DBEdit3->text();
    r.valor = DBEdit4->valor();
    // The check works on the gathered values alone, before anything is written, and names the
    // field at fault together with the message.
    if (const auto recusa = CadastroContasReceber::recusa(r)) {
        m_dialogos.showMessage(recusa->mensagem);
        QWidget *campo = campoDe(recusa->campo);
        // The customer list is a combo box, so for it the cast below gives null and only the focus
        // moves; line edits also get their text selected.
        campo->setFocus();
        // What is typed next replaces what the field holds, as when it is reached by Tab.
        if (auto *texto = qobject_cast<QLineEdit *>(campo))
            texto->selectAll();
        return false;
    }
    try {
        // The number of parcels counts only for a new record. With 3 in the spin box, a new
        // receivable passes 3, while a change passes 1 whatever the box shows.
        m_cadastro.grava(m_codigo, r, m_codigo == 0 ? SpinEdit1->value() : 1);
    } catch (const ErroContasReceber &e) {
        m_dialogos.showMessage(e.mensagem());
        return false;
    }
    accept();
    return true;
}

bool TFormCadastroContasReceber::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter goes to the next field of the form (a Tab would only move a date's cursor on to
    // its month and year).
    if (evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            // The field commits its text before the focus moves on. Returning true then stops the
            // key, so the field does not react to the same Enter.
            TeclasFormulario::saiDoCampo(this);
            focusNextChild();
            return true;
        }
    }
    // Keys other than a plain Enter go through the shared filter, which can pass them to
    // keyPressEvent(), so F5 and Esc work from inside the fields.
    return TeclasFormulario::filtra(this, objeto, evento, [this](QKeyEvent *k) { keyPressEvent(k); })
           || QDialog::eventFilter(objeto, evento);
}

void TFormCadastroContasReceber::keyPressEvent(QKeyEvent *evento)
{
    if (FecharComAltF4::teclaDoForm(evento) == Qt::Key_F5) {
        btnGravarClick();
        return;
    }
    if (evento->key() == Qt::Key_Escape) {
        // Esc asks first, unlike the cancel button, which rejects at once. The return applies to
        // both answers, since QDialog's own handling of Esc would close the form even after a
        // "no".
        if (m_dialogos.question(u"Confirmação"_s, u"Tem Certeza de que deseja sair do cadastro de contas a receber?"_s))
            reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

}  // namespace kivo
