/*
 * Fills a read-only dialog once, in the constructor, from the company record, the program's
 * version calls and the executable's file date. Nothing is refreshed later, so a change in that
 * data shows only in a newly created dialog. The two boxes and their labels belong to the dialog
 * through Qt parents and are destroyed with it.
 */
#include "sale/tela/TFormSobre.h"

#include "app/DadosEmpresa.h"
#include "app/FuncoesTexto.h"
#include "app/TDados.h"
#include "platform/system/SystemInfo.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

TFormSobre::TFormSobre(TDados &dados, const DadosEmpresa &empresa, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSobre"));
    setWindowTitle(QStringLiteral("Informações do Kivo PDV"));
    auto *layout = new QVBoxLayout(this);
    auto *sistema = new QGroupBox(QStringLiteral("Kivo PDV"), this);
    auto *form = new QFormLayout(sistema);
    lblEmpresa = new QLabel(empresa.razao, sistema);
    // Only the displayed text is masked; the company record is passed by const reference and stays
    // as it was.
    lblCnpj = new QLabel(QStringLiteral("CNPJ/CPF: ") + FuncoesTexto::MascaraCpfCnpj(empresa.cnpj), sistema);
    lblVersaoArquivo = new QLabel(dados.GetBuildInfo(), sistema);
    lblVersaoAplicativo = new QLabel(dados.VersaoAplicativo(), sistema);
    const QFileInfo executavel(SystemInfo::executableFilePath());
    // This is the file's last modification time, on a 24-hour clock: 5 March 2024 at 2:07:09 pm
    // reads 05/03/2024 14:07:09. If the file can't be found the date is invalid and the label
    // stays empty.
    lblDataExecutavel = new QLabel(executavel.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), sistema);
    form->addRow(QStringLiteral("Empresa:"), lblEmpresa);
    // The empty row title keeps this label in the value column, right under the company name.
    form->addRow(QString(), lblCnpj);
    form->addRow(QStringLiteral("Versão do arquivo:"), lblVersaoArquivo);
    form->addRow(QStringLiteral("Versão do aplicativo:"), lblVersaoAplicativo);
    form->addRow(QStringLiteral("Data do executável:"), lblDataExecutavel);
    layout->addWidget(sistema);
    auto *contatos = new QGroupBox(QStringLiteral("Suporte"), this);
    auto *lista = new QFormLayout(contatos);
    lista->addRow(QStringLiteral("Contato:"), new QLabel(QStringLiteral("contato@kivo.example"), contatos));
    lista->addRow(QStringLiteral("Vendas:"), new QLabel(QStringLiteral("vendas@kivo.example"), contatos));
    lista->addRow(QStringLiteral("Suporte:"), new QLabel(QStringLiteral("suporte@kivo.example"), contatos));
    lista->addRow(QStringLiteral("Ouvidoria:"), new QLabel(QStringLiteral("ouvidoria@kivo.example"), contatos));
    lista->addRow(QStringLiteral("Site:"), new QLabel(QStringLiteral("www.kivo.example"), contatos));
    lista->addRow(QStringLiteral("Telefone:"), new QLabel(QStringLiteral("(11) 4000-1234"), contatos));
    lista->addRow(QStringLiteral("Plantão:"), new QLabel(QStringLiteral("(11) 98765-4321"), contatos));
    layout->addWidget(contatos);
    btnFechar = new QPushButton(QStringLiteral("FECHAR"), this);
    layout->addWidget(btnFechar);
    // Closing with the button ends the dialog as accepted, while Esc ends it as rejected; both
    // only close it.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace kivo
