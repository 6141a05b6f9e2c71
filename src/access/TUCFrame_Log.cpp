/*
 * Lists log entries that match a user, a level, a period and a message text, and deletes the
 * entries under the same filter. SetWindow must run before the page is used: it fills the user
 * box, sets the period and makes the first listing. From then on both buttons go through filtro(),
 * which turns the controls into the filter that m_servico receives. ComboUsuario and ListIdUser
 * share their positions, which is how a chosen name becomes an id.
 */
#include "access/TUCFrame_Log.h"

#include "access/TUserControl.h"
#include "access/UCExecutaComAviso.h"
#include "access/UCGrade.h"
#include "platform/Clock.h"
#include "platform/dialogs/DialogService.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TUCFrame_Log::TUCFrame_Log(TUserControl &uc, QWidget *parent)
    : QWidget(parent)
    , m_uc(uc)
    , m_servico(uc)
{
    setObjectName(u"UCFrame_Log"_s);
    const auto &t = uc.UserSettings.Log;
    DBGrid1 = new UCGrade(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setColunas({{u"NIVEL"_s, t.ColLevel, 32}, {u"MSG"_s, t.ColMessage, 290}, {u"NOME"_s, t.ColUser, 120},
                         {u"DATA"_s, t.ColDate, 120}});
    // The order is the meaning: position 0 is the low level and 3 the critical one, both for the
    // grid's text and for the index ComboNivel puts in the filter.
    const QStringList niveis = {t.OptionLevelLow, t.OptionLevelNormal, t.OptionLevelHigh, t.OptionLevelCritic};
    // niveis is captured by value because the grid calls this function long after the constructor
    // has returned.
    DBGrid1->formata = [niveis](const QString &campo, const QVariant &valor) {
        if (campo == u"NIVEL"_s) {
            const int n = valor.toInt();
            // A level of 2 shows OptionLevelHigh; one outside the list, such as 7, shows as the
            // plain number.
            return n >= 0 && n < niveis.size() ? niveis[n] : valor.toString();
        }
        if (campo == u"DATA"_s) {
            // The stored text is fourteen digits, year first. Text that does not parse is shown as
            // it came.
            const QDateTime d = QDateTime::fromString(valor.toString().trimmed(), u"yyyyMMddHHmmss"_s);
            return d.isValid() ? d.toString(u"dd/MM/yyyy HH:mm:ss"_s) : valor.toString();
        }
        return valor.toString().trimmed();
    };
    ComboUsuario = new QComboBox(this);
    ComboUsuario->setObjectName(u"ComboUsuario"_s);
    ComboNivel = new QComboBox(this);
    ComboNivel->setObjectName(u"ComboNivel"_s);
    ComboNivel->addItems(niveis);
    Data1 = new QDateTimeEdit(this);
    Data2 = new QDateTimeEdit(this);
    for (QDateTimeEdit *d : {Data1, Data2})
        d->setDisplayFormat(u"dd/MM/yyyy HH:mm:ss"_s);
    Mensagem = new QLineEdit(this);
    Mensagem->setObjectName(u"Mensagem"_s);
    btfiltro = new QPushButton(t.BtFilter, this);
    btfiltro->setObjectName(u"btfiltro"_s);
    btexclui = new QPushButton(t.BtDelete, this);
    btexclui->setObjectName(u"btexclui"_s);

    auto *filtros = new QGridLayout;
    filtros->addWidget(new QLabel(t.LabelUser, this), 0, 0);
    filtros->addWidget(ComboUsuario, 0, 1);
    filtros->addWidget(new QLabel(t.LabelDate, this), 0, 2);
    filtros->addWidget(Data1, 0, 3);
    filtros->addWidget(Data2, 0, 4);
    filtros->addWidget(new QLabel(t.LabelLevel, this), 1, 0);
    filtros->addWidget(ComboNivel, 1, 1);
    filtros->addWidget(new QLabel(u"Mensagem :"_s, this), 1, 2);
    filtros->addWidget(Mensagem, 1, 3, 1, 2);
    filtros->addWidget(btfiltro, 0, 5);
    filtros->addWidget(btexclui, 1, 5);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(filtros);

    QWidget *ordem[] = {DBGrid1, ComboUsuario, Data1, Data2, ComboNivel, Mensagem, btfiltro, btexclui};
    // setTabOrder takes pairs, so the chain is built from neighbours, starting at the second
    // widget.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    setFocusProxy(DBGrid1);

    connect(btfiltro, &QPushButton::clicked, this, &TUCFrame_Log::btfiltroClick);
    connect(btexclui, &QPushButton::clicked, this, &TUCFrame_Log::btexcluiClick);
}

void TUCFrame_Log::SetWindow()
{
    ComboNivel->setCurrentIndex(0);
    const QDateTime agora = Clock::now();
    // The period opens at midnight on the first of January of the current year and ends now.
    Data1->setDateTime(QDateTime(QDate(agora.date().year(), 1, 1), QTime(0, 0)));
    Data2->setDateTime(agora);
    // Both lists are emptied and refilled together; one out of step would filter by another user's
    // id.
    ComboUsuario->clear();
    ListIdUser.clear();
    for (const UCAdminLog::Usuario &u : m_servico.usuarios()) {
        ComboUsuario->addItem(u.nome);
        ListIdUser << u.id;
    }
    ComboUsuario->setCurrentIndex(0);
    btfiltroClick();
}

UCAdminLog::Filtro TUCFrame_Log::filtro() const
{
    UCAdminLog::Filtro f;
    f.de = Data1->dateTime();
    f.ate = Data2->dateTime();
    f.nivel = ComboNivel->currentIndex();
    // With no user selected the index is -1 and value() gives 0 instead of reading outside the
    // list.
    f.idUsuario = ListIdUser.value(ComboUsuario->currentIndex());
    f.mensagem = Mensagem->text();
    return f;
}

void TUCFrame_Log::btfiltroClick()
{
    UCExecutaComAviso([this] { DBGrid1->preenche(m_servico.lista(filtro())); });
    // A user restricted to their own rows has nothing they may delete.
    btexclui->setEnabled(DBGrid1->rowCount() > 0 && !m_servico.restrito());
}

void TUCFrame_Log::btexcluiClick()
{
    const auto &t = m_uc.UserSettings.Log;
    if (!DialogService::instance().question(t.PromptDelete_WindowCaption, t.PromptDelete))
        return;
    UCExecutaComAviso([this] { m_servico.exclui(filtro(), ComboUsuario->currentText(), ComboNivel->currentText()); });
    // Listing again drops the deleted rows and sets the delete button by what is left.
    btfiltroClick();
}

}  // namespace kivo
