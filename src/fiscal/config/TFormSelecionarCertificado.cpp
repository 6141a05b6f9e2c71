/*
 * Lists certificates in a modal dialog and returns the position of the one picked. The constructor
 * adds one row per certificate in the order received, so a row's index is also the index in the
 * caller's list; sorting or filtering the rows would break that match. Escolher runs the dialog
 * and asks Escolhido for the answer once exec has returned.
 */
#include "fiscal/config/TFormSelecionarCertificado.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QString tipoCertificado(TSSLTipoCertificado tipo)
{
    switch (tipo) {
    case TSSLTipoCertificado::tpcA1: return u"A1"_s;
    case TSSLTipoCertificado::tpcA3: return u"A3"_s;
    // Other types leave the column blank rather than stopping the list.
    default: return QString();
    }
}

}  // namespace

TFormSelecionarCertificado::TFormSelecionarCertificado(const QList<TDadosCertificado> &certificados, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FormSelecionarCertificado"_s);
    setWindowTitle(u"Selecione um Certificado"_s);
    auto *texto = new QLabel(u"Selecione o Certificado que deseja utilizar:"_s, this);
    m_lista = new QTreeWidget(this);
    m_lista->setObjectName(u"lstCertificados"_s);
    m_lista->setRootIsDecorated(false);
    m_lista->setAllColumnsShowFocus(true);
    m_lista->setHeaderLabels({u"Emitido para"_s, u"CNPJ/CPF"_s, u"Válido até"_s, u"Tipo"_s, u"Número de série"_s});
    for (const TDadosCertificado &c : certificados) {
        const QString nome = c.RazaoSocial.isEmpty() ? c.SubjectName() : c.RazaoSocial;
        auto *linha = new QTreeWidgetItem(m_lista, {nome, c.CNPJ, c.DataVenc.toString(u"dd/MM/yyyy"_s),
                                                    tipoCertificado(c.Tipo), c.NumeroSerie});
        linha->setToolTip(0, c.SubjectName());
    }
    m_lista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With the first row current, Enter works at once. An empty list has no current row, so even
    // OK then yields -1.
    if (m_lista->topLevelItemCount() > 0)
        m_lista->setCurrentItem(m_lista->topLevelItem(0));
    connect(m_lista, &QTreeWidget::itemActivated, this, [this] { accept(); });

    auto *ok = new QPushButton(u"OK [ENTER]"_s, this);
    auto *cancelar = new QPushButton(u"Cancelar [ESC]"_s, this);
    // Neither button is a default or takes focus, so the keys stay with the list: Enter reaches
    // itemActivated above, and Esc falls through to QDialog, which rejects.
    ok->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    ok->setFocusPolicy(Qt::NoFocus);
    cancelar->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(texto);
    layout->addWidget(m_lista);
    layout->addLayout(botoes);
    resize(720, 300);
    m_lista->setFocus();
}

int TFormSelecionarCertificado::Escolhido() const
{
    // The result has to be tested too, since a row stays current after Esc and would otherwise
    // count as chosen.
    if (result() != QDialog::Accepted || !m_lista->currentItem())
        return -1;
    return m_lista->indexOfTopLevelItem(m_lista->currentItem());
}

int TFormSelecionarCertificado::Escolher(const QList<TDadosCertificado> &certificados, QWidget *parent)
{
    TFormSelecionarCertificado form(certificados, parent ? parent : QApplication::activeWindow());
    form.exec();
    return form.Escolhido();
}

}  // namespace kivo
