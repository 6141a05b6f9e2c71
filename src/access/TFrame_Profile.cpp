/*
 * Builds a page with a grid of profiles and the buttons that add, change, delete and copy a
 * profile or open its rights. The constructor leaves the grid empty, so SetWindow has to run
 * before there is a row to act on. Adding, changing and copying share abreDialogo and differ only
 * by the mode they pass. Listing and deleting go through m_servico, and carrega refills the grid
 * after an accepted dialog or a deletion.
 */
#include "access/TFrame_Profile.h"

#include "access/EUserControl.h"
#include "access/TUserControl.h"
#include "access/TUserPermis.h"
#include "access/TfrmIncluirPerfil.h"
#include "access/UCFormata.h"
#include "access/UCExecutaComAviso.h"
#include "access/UCGrade.h"
#include "platform/dialogs/DialogService.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TFrame_Profile::TFrame_Profile(TUserControl &uc, QWidget *parent)
    : QWidget(parent)
    , m_uc(uc)
    , m_servico(uc)
{
    setObjectName(u"Frame_Profile"_s);
    const auto &t = uc.UserSettings.UsersProfile;
    DbGridPerf = new UCGrade(this);
    DbGridPerf->setObjectName(u"DbGridPerf"_s);
    DbGridPerf->setColunas({{u"Nome"_s, t.ColProfile, 0}});
    auto botao = [this](const QString &texto, const QString &nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        return b;
    };
    BtnAddPer = botao(t.BtAdd, u"BtnAddPer"_s);
    BtnAltPer = botao(t.BtChange, u"BtnAltPer"_s);
    BtnExcPer = botao(t.BtDelete, u"BtnExcPer"_s);
    BtnAcePer = botao(t.BtRights, u"BtnAcePer"_s);
    BtnCopiaPer = botao(u"Co&piar"_s, u"BtnCopiaPer"_s);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnAddPer, BtnAltPer, BtnExcPer, BtnAcePer, BtnCopiaPer})
        botoes->addWidget(b);
    botoes->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DbGridPerf, 1);
    layout->addLayout(botoes);

    // Focus given to the page lands on the grid, so the keyboard works on the rows at once.
    setFocusProxy(DbGridPerf);

    connect(BtnAddPer, &QPushButton::clicked, this, &TFrame_Profile::BtnAddPerClick);
    connect(BtnAltPer, &QPushButton::clicked, this, &TFrame_Profile::BtnAltPerClick);
    connect(BtnExcPer, &QPushButton::clicked, this, &TFrame_Profile::BtnExcPerClick);
    connect(BtnAcePer, &QPushButton::clicked, this, &TFrame_Profile::BtnAcePerClick);
    // A double click on a row is a shortcut for the rights button; the slot takes no arguments and
    // reads the grid's current row.
    connect(DbGridPerf, &UCGrade::cellDoubleClicked, this, &TFrame_Profile::BtnAcePerClick);
    connect(BtnCopiaPer, &QPushButton::clicked, this, &TFrame_Profile::BtnCopiaPerClick);
}

void TFrame_Profile::SetWindow()
{
    carrega(0);
}

// Refills the whole grid. `selecionar` is the IdUser of the row to select afterwards; 0 asks for
// no particular row.
void TFrame_Profile::carrega(int selecionar)
{
    DbGridPerf->preenche(m_servico.lista());
    if (selecionar > 0)
        DbGridPerf->seleciona(u"IdUser"_s, selecionar);
}

void TFrame_Profile::abreDialogo(int modo)
{
    const auto m = TfrmIncluirPerfil::Modo(modo);
    // Adding needs no row, so it also works on an empty grid; changing and copying stop here
    // without one.
    if (m != TfrmIncluirPerfil::Modo::Adicionar && !DbGridPerf->temAtual())
        return;
    UCExecutaComAviso([&] {
        // Adding passes id 0 and no name, changing passes the row's id and name, and copying
        // passes the id of the source but an empty name.
        const int id = m == TfrmIncluirPerfil::Modo::Adicionar ? 0 : DbGridPerf->inteiroAtual(u"IdUser"_s);
        const QString nome = m == TfrmIncluirPerfil::Modo::Alterar ? DbGridPerf->textoAtual(u"Nome"_s) : QString();
        TfrmIncluirPerfil dialogo(m_uc, m, id, nome, this);
        if (dialogo.exec() == QDialog::Accepted)
            carrega(dialogo.FNewIdUser);
    });
}

void TFrame_Profile::BtnAddPerClick()
{
    abreDialogo(int(TfrmIncluirPerfil::Modo::Adicionar));
}

void TFrame_Profile::BtnAltPerClick()
{
    abreDialogo(int(TfrmIncluirPerfil::Modo::Alterar));
}

void TFrame_Profile::BtnCopiaPerClick()
{
    abreDialogo(int(TfrmIncluirPerfil::Modo::Copiar));
}

void TFrame_Profile::BtnExcPerClick()
{
    if (!DbGridPerf->temAtual())
        return;
    const int id = DbGridPerf->inteiroAtual(u"IdUser"_s);
    UCExecutaComAviso([&] {
        // The question comes up only when at least one user has the profile; with a count of 0 the
        // deletion goes ahead without asking.
        if (m_servico.usuariosComPerfil(id) > 0) {
            const auto &t = m_uc.UserSettings.UsersProfile;
            if (!DialogService::instance().question(t.PromptDelete_WindowCaption,
                                                    UCFormata(t.PromptDelete, DbGridPerf->textoAtual(u"Nome"_s)), true))
                return;
        }
        m_servico.exclui(id);
        carrega(0);
    });
}

void TFrame_Profile::BtnAcePerClick()
{
    if (!DbGridPerf->temAtual())
        return;
    UCExecutaComAviso([this] {
        TUserPermis::Abre(m_uc, DbGridPerf->inteiroAtual(u"IdUser"_s), true, DbGridPerf->textoAtual(u"Nome"_s), window());
    });
}

}  // namespace kivo
