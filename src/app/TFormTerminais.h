#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace kivo {

class TDados;

// "CONFIGURAÇÕES DE TERMINAIS": this workstation's terminal row (tabs TERMINAIS, BALANÇAS, SAT,
// TEF / POS), the PIX account (PIX) and the sale screen's layout (LAYOUT), edited through
// ConfiguracaoTerminal. Each tab scrolls within a window that fits the screen, and the field with
// the focus is always in view. "GRAVAR | F10" writes the rows and the layout keys the operator
// changed, and says so only once it is written;
// "CANCELAR | ESC" closes without writing; "EXCLUIR | F3" deletes the terminal row after asking (NÃO preselected).
// The TEF log opens in the program's own read-only viewer. "TESTAR SAT" starts the SAT from
// the settings on screen, through the test the program's assembly hands in.
class TFormTerminais : public QDialog {
    Q_OBJECT
public:
    // Without data module (the instance made at start-up) the form edits nothing until shown
    // by a caller that has one.
    explicit TFormTerminais(QWidget *parent = nullptr, TDados *dados = nullptr);

    // Reads the rows and [PDV] into the fields; a non-numeric [PDV] value throws ConversionError.
    void FormShow();
    int exibe();  // FormShow, then modally

    // Configures the SAT component from the terminal values given (the rest from the database)
    // and starts it: true when it started. Throws saying why it could not.
    using TestaSat = std::function<bool(const QVariantMap &terminal)>;
    void setTestaSat(TestaSat testa) { m_testaSat = std::move(testa); }
    bool btnGravarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void btnLogTefClick();
    // The SAT library: a file chosen in a dialog, kept as its absolute path (the only kind the
    // SAT driver loads).
    void btnProcurarDLLClick();
    void btnTestarSatClick();

    // The field editing a column (terminal or PIX), by column name.
    QWidget *campo(const QString &coluna) const;
    QTabWidget *abas;
    QSpinBox *edtPainelEsquerdo;
    QSpinBox *edtPainelDireito;
    QSpinBox *edtAlturaItens;
    QSpinBox *edtTamanhoBotoes;
    QPushButton *btnGravar;
    QPushButton *btnCancelar;
    QPushButton *btnExcluir;
    QPushButton *btnLogTef;
    QPushButton *btnProcurarDLL;
    QPushButton *btnTestarSat;

    // The ports offered: the printer queues as "RAW:" + name, then the Linux devices.
    static QStringList portas();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Tipo { Texto, Inteiro, Numero, Lista, ListaEditavel, Ordinal, Mapa, Marca };
    struct Campo {
        QString coluna;
        bool pix = false;
        Tipo tipo = Tipo::Texto;
        QStringList itens;    // shown
        QStringList valores;  // stored (Mapa)
        QWidget *widget = nullptr;
    };
    void adiciona(QWidget *aba, const QString &rotulo, Campo campo);
    void mostra(const Campo &campo, const QVariant &valor);
    QVariant valor(const Campo &campo) const;
    QVariantMap terminalNaTela() const;

    void mostraCampoComFoco(QWidget *foco);
    void cabeNaTela();

    TDados *m_dados;
    TestaSat m_testaSat;
    QList<Campo> m_campos;
    QList<QScrollArea *> m_rolagens;
    QSet<QSpinBox *> m_layoutEditado;  // the [PDV] spins the operator changed since FormShow
};

}  // namespace kivo
