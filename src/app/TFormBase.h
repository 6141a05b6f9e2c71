#pragma once

#include <QDialog>
#include <QString>

class QTabWidget;

namespace kivo {

// The small base form: "TELA BASE", centred on the screen, sees keys before its controls:
// Esc closes it, Enter moves to the next control (on a button, presses it).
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_centred = false;
};

}  // namespace kivo
