#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QTabWidget;

namespace kivo {

class TSistema;

// The small base form: "TELA BASE", centred on the screen, sees keys before its controls:
// Esc closes it, Enter moves to the next control (on a button, presses it). It holds the
// process's shared company look-up (FSistema), obtained when the form is made.
class TFormBase : public QDialog {
    Q_OBJECT
public:
    explicit TFormBase(QWidget *parent = nullptr);

    // The program's message on behalf of this form; note the order of the last two arguments.
    bool CriarMensagem(const QString &titulo, const QString &mensagem, const QString &tipo,
                       const QString &caminhoIcone);
    // The base form's required-field check over its line edits, combo boxes, date edits,
    // memos and spin boxes (Tag 5 and a hint): "FALTA PREENCHER O CAMPO " + hint under
    // "ATENÇÃO"; focus to the control; false so the caller ends its save.
    bool ValidarCamposObrigatorios();
    static QString RemoveCaracteres(const QString &text);
    void OcultarTabs(QTabWidget *pages);
    // Key "Api" of section "Geral" of "Config.fsh" beside the program, into sCaminhoApi.
    void GetEnderecoApi();

    QString sCaminhoApi;
    // The shared company look-up, TSistema::New() of the customers' library; null in a program
    // that does not register it.
    TSistema *FSistema = nullptr;

    // How the base form obtains the shared company look-up. The customers' library sits above
    // this one, so the program registers TSistema::New here among its unit initialisations.
    static void setObtemSistema(std::function<TSistema *()> obtem);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_centred = false;
};

}  // namespace kivo
