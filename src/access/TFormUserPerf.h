#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kivo {

class TUCApplicationMessage;
class TUserControl;

// The administration window: one page at a time (users, profiles, log, logged-in users). Opening
// it needs the administration right; it never touches the logged-in user's rights in memory.
class TFormUserPerf : public QWidget {
    Q_OBJECT
public:
    TFormUserPerf(TUserControl &uc, TUCApplicationMessage *mensagens, QWidget *parent = nullptr);

    // The one window: brought to the front when open, else made and shown without blocking.
    static TFormUserPerf *Abre(TUserControl &uc, TUCApplicationMessage *mensagens, QWidget *parent);
    static TFormUserPerf *aberta();

    QLabel *LbDescricao;
    QPushButton *SpeedUser, *SpeedPerfil, *SpeedLog, *SpeedUserLog, *SBSair;
    QWidget *Panel3;
    QWidget *FrmFrame = nullptr;

    void SpeedUserClick();
    void SpeedPerfilClick();
    void SpeedLogClick();
    void SpeedUserLogClick();

private:
    template <class Pagina, class... Args>
    Pagina *mostraPagina(const QString &titulo, QPushButton *botao, Args &&...args);

    TUserControl &m_uc;
    QPointer<TUCApplicationMessage> m_mensagens;
    static QPointer<TFormUserPerf> s_aberta;
};

}  // namespace kivo
