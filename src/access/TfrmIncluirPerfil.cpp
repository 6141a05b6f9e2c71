/*
 * Takes one profile operation, chosen by m_modo, from the user to UCAdminPerfis: adding a profile,
 * renaming one, or copying rights onto one from another picked by name. The constructor builds the
 * same window for the three modes and shows either the text box or the list; btGravarClick then
 * reads the widget that fits the mode. FNewIdUser carries the id in and out: it is the target when
 * renaming or copying, and receives the new id after adding. The dialog is accepted only when the
 * service call returns without throwing.
 */
#include "access/TfrmIncluirPerfil.h"

#include "access/EUserControl.h"
#include "access/TUserControl.h"
#include "access/UCTeclasFechar.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TfrmIncluirPerfil::TfrmIncluirPerfil(TUserControl &uc, Modo modo, int idPerfil, const QString &nome, QWidget *parent)
    : QDialog(parent)
    , FNewIdUser(idPerfil)
    , m_servico(uc)
    , m_modo(modo)
{
    setObjectName(u"frmIncluirPerfil"_s);
    const auto &t = uc.UserSettings.AddChangeProfile;
    setWindowTitle(t.WindowCaption);
    resize(478, 111);
    LbDescricao = new QLabel(modo == Modo::Alterar   ? t.LabelChange
                             : modo == Modo::Copiar ? u"Selecione o Perfil para Copiar"_s
                                                    : t.LabelAdd,
                             this);
    LbDescricao->setStyleSheet(u"background: white; font-weight: bold; padding: 8px;"_s);
    lbNome = new QLabel(t.LabelName, this);
    EditDescricao = new QLineEdit(nome, this);
    EditDescricao->setObjectName(u"EditDescricao"_s);
    EditDescricao->setMaxLength(30);
    ComboBoxPerfil = new QComboBox(this);
    ComboBoxPerfil->setObjectName(u"ComboBoxPerfil"_s);
    btGravar = new QPushButton(t.BtSave, this);
    btGravar->setObjectName(u"btGravar"_s);
    btGravar->setDefault(true);
    btCancela = new QPushButton(t.BtCancel, this);
    btCancela->setObjectName(u"btCancela"_s);

    // Both input widgets sit in the same row in every mode; a hidden one takes no room in the
    // layout, so the visible one gets the width.
    const bool copia = modo == Modo::Copiar;
    EditDescricao->setVisible(!copia);
    ComboBoxPerfil->setVisible(copia);
    if (copia) {
        // Every other profile; nothing chosen at first.
        ComboBoxPerfil->addItem(QString());
        const UCDataset perfis = m_servico.lista();
        for (int i = 0; i < perfis.count(); ++i) {
            if (perfis.inteiro(i, u"IdUser"_s) != idPerfil)
                ComboBoxPerfil->addItem(perfis.texto(i, u"Nome"_s));
        }
    }

    auto *linha = new QHBoxLayout;
    linha->addWidget(lbNome);
    linha->addWidget(EditDescricao, 1);
    linha->addWidget(ComboBoxPerfil, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btGravar);
    botoes->addWidget(btCancela);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LbDescricao);
    layout->addLayout(linha);
    layout->addLayout(botoes);

    UCTeclasFechar(this);
    connect(btGravar, &QPushButton::clicked, this, &TfrmIncluirPerfil::btGravarClick);
    connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmIncluirPerfil::btGravarClick()
{
    btGravar->setEnabled(false);
    try {
        switch (m_modo) {
        case Modo::Copiar:
            // FNewIdUser is the profile that receives the rights; the source goes by its listed
            // name, and an untouched list sends the blank first entry's empty text.
            m_servico.copia(FNewIdUser, ComboBoxPerfil->currentText());
            break;
        case Modo::Alterar:
            m_servico.renomeia(FNewIdUser, EditDescricao->text());
            break;
        case Modo::Adicionar:
            // Assigned only once adiciona has returned, so a refusal leaves the earlier id in
            // place.
            FNewIdUser = m_servico.adiciona(EditDescricao->text());
            break;
        }
    } catch (const EUserControl &e) {
        // Each way out has to enable the button again: after a refusal the dialog stays open with
        // what was typed, and the user needs the button for the next try.
        btGravar->setEnabled(true);
        if (e.message() == UCAdminPerfis::NomesIguais)
            DialogService::instance().showMessage(e.message());
        else
            DialogService::instance().warning(DialogService::programTitle(), e.message());
        return;
    } catch (const std::exception &e) {
        btGravar->setEnabled(true);
        DialogService::instance().error(DialogService::programTitle(), QString::fromUtf8(e.what()));
        return;
    }
    btGravar->setEnabled(true);
    accept();
}

}  // namespace kivo
