/*
 * Edits one workstation's settings through a table of field descriptions. The constructor builds
 * the tabs and registers a Campo per database column; FormShow loads the stored values and passes
 * each through mostra, and saving reads the widgets back through valor, its counterpart. The four
 * layout spin boxes stay outside that table and are tracked by m_layoutEditado, so that only
 * edited ones are written. Reading, writing and deleting go through a ConfiguracaoTerminal created
 * for the occasion, and without m_dados none of these happens. FormShow has to run before the form
 * is shown, which exibe takes care of.
 */
#include "app/TFormTerminais.h"

#include "app/ConfiguracaoTerminal.h"
#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Both ends are included: numeros(5, 8) gives "5", "6", "7", "8". When de is greater than ate the
// list is empty.
QStringList numeros(int de, int ate)
{
    QStringList l;
    for (int i = de; i <= ate; ++i)
        l << QString::number(i);
    return l;
}

// Reads the message as UTF-8, so accented text in an exception reaches the dialogs intact.
QString texto(const std::exception &e) { return QString::fromUtf8(e.what()); }

}  // namespace

// The print queues are asked for again on each call, so a printer added meanwhile turns up at the
// next FormShow. The device names are a fixed list, offered whether or not the device exists.
QStringList TFormTerminais::portas()
{
    QStringList l;
    for (const QString &impressora : QPrinterInfo::availablePrinterNames())
        l << u"RAW:"_s + impressora;
    l << u"/dev/ttyS0"_s << u"/dev/ttyS1"_s << u"/dev/ttyUSB0"_s << u"/dev/ttyUSB1"_s << u"/dev/usb/lp0"_s;
    return l;
}

TFormTerminais::TFormTerminais(QWidget *parent, TDados *dados) : QDialog(parent), m_dados(dados)
{
    setObjectName(u"FormTerminais"_s);
    setWindowTitle(u"CONFIGURAÇÕES DE TERMINAIS"_s);
    auto *layout = new QVBoxLayout(this);
    abas = new QTabWidget(this);
    layout->addWidget(abas, 1);
    // Each tab scrolls: the terminal's fields alone are taller than a 768-line screen.
    auto aba = [this](const QString &titulo) {
        // The number in the object name is the list size before the append, so the tabs are named
        // rolagem0, rolagem1 and so on in the order they are created.
        auto *rolagem = new QScrollArea(abas);
        rolagem->setObjectName(u"rolagem"_s + QString::number(m_rolagens.size()));
        rolagem->setWidgetResizable(true);
        rolagem->setFrameShape(QFrame::NoFrame);
        auto *w = new QWidget(rolagem);
        // The form layout is installed on the page itself; adiciona and the addRow calls below
        // cast the page's layout to QFormLayout and depend on it.
        new QFormLayout(w);
        rolagem->setWidget(w);
        abas->addTab(rolagem, titulo);
        m_rolagens.append(rolagem);
        return w;
    };
    // Builds a description for a terminal column. The widget stays null until adiciona creates it,
    // and pix stays false; the PIX tab has its own variant further down.
    auto t = [](const char *c, Tipo tipo = Tipo::Texto, QStringList itens = {}, QStringList valores = {}) {
        return Campo{QString::fromLatin1(c), false, tipo, itens, valores, nullptr};
    };
    const QStringList sn;

    QWidget *terminais = aba(u"TERMINAIS"_s);
    adiciona(terminais, u"Nº Vias"_s, t("NVIAS", Tipo::Inteiro));
    adiciona(terminais, u"Série"_s, t("SERIE"));
    adiciona(terminais, u"Nº Inicial"_s, t("NUMERACAO_INICIAL", Tipo::Inteiro));
    adiciona(terminais, u"Modelo da Impressora"_s,
             t("MODELO", Tipo::Lista,
               {u"TEXTO"_s, u"ELGIN"_s, u"EPSON"_s, u"BEMATECH"_s, u"DARUMA"_s, u"VOX"_s, u"DIEBOLD"_s, u"EPSONP2"_s,
                u"POSSTAR"_s, u"GPRINTER"_s, u"JIANG"_s}));
    // The paper the printer takes, next to the printer: it decides where every printout goes.
    adiciona(terminais, u"Tip de Impressora"_s, t("TIPOIMPRESSORA", Tipo::Mapa, {u"Papel A4"_s, u"Bobina"_s}, {u"1"_s, u"2"_s}));
    // Has no items here: FormShow fills this list and the two kitchen and bar paths from portas()
    // each time it runs.
    adiciona(terminais, u"Caminho Padrão"_s, t("PORTA", Tipo::ListaEditavel));
    adiciona(terminais, u"Velocidade"_s,
             t("VELOCIDADE", Tipo::Lista,
               {QString(), u"75"_s, u"110"_s, u"134"_s, u"150"_s, u"300"_s, u"600"_s, u"1200"_s, u"1800"_s, u"2400"_s,
                u"4800"_s, u"7200"_s, u"9600"_s, u"14400"_s, u"19200"_s, u"38400"_s, u"57600"_s, u"115200"_s, u"128000"_s}));
    adiciona(terminais, u"Página Código"_s,
             t("PAGINA_CODIGO", Tipo::Lista,
               {u"pcNone"_s, u"pc437"_s, u"pc850"_s, u"pc852"_s, u"pc860"_s, u"pcUTF8"_s, u"pc1252"_s}));
    adiciona(terminais, u"Colunas"_s, t("COLUNAS", Tipo::Inteiro));
    adiciona(terminais, u"Largura Bobina"_s, t("LARGURA_BOBINA", Tipo::Inteiro));
    adiciona(terminais, u"Marg. Esquerda"_s, t("MARGEM_ESQUERDA", Tipo::Numero));
    adiciona(terminais, u"Marg. Direita"_s, t("MARGEM_DIREITA", Tipo::Numero));
    adiciona(terminais, u"Marg. Inferior"_s, t("MARGEM_INFERIOR", Tipo::Numero));
    adiciona(terminais, u"Marg. Superior"_s, t("MARGEM_SUPERIOR", Tipo::Numero));
    adiciona(terminais, u"Tamanho Fonte"_s, t("TAMANHO_FONTE", Tipo::Inteiro));
    adiciona(terminais, u"Linhas Entre Cupons"_s, t("LINHAS_ENTRE_CUPOM"));
    adiciona(terminais, u"Espaço Entre Linhas"_s, t("ESPACO_ENTRE_LINHAS"));
    // The two lists run in parallel: the entry at position i is shown and valores[i] is stored, so
    // "ON" at position 2 is stored as "N". Both need the same length and order. The blank first
    // pair lets an empty column show as blank.
    adiciona(terminais, u"Opção"_s,
             t("FLAG", Tipo::Mapa, {QString(), u"OF"_s, u"ON"_s, u"PE"_s, u"FI"_s},
               {QString(), u"O"_s, u"N"_s, u"P"_s, u"F"_s}));
    adiciona(terminais, u"Usa Gaveta"_s, t("USAGAVETA", Tipo::Marca));
    adiciona(terminais, u"Perguntar se quer Imprimir -PDV"_s, t("IMPRIME", Tipo::Marca));
    // mid(6) drops the "EXIBE_" prefix, so "EXIBE_F3" gets the label "Exibe F3". A column without
    // that six-character prefix would get a wrong label.
    for (const char *f : {"EXIBE_F3", "EXIBE_F4", "EXIBE_F5", "EXIBE_F6"})
        adiciona(terminais, u"Exibe "_s + QString::fromLatin1(f).mid(6), t(f, Tipo::Marca));
    adiciona(terminais, u"Imprimir QrCOde/Logo Lateral"_s, t("QRCODE_LATERAL", Tipo::Marca));
    adiciona(terminais, u"Caixa"_s, t("EH_CAIXA", Tipo::Marca));
    adiciona(terminais, u"KC1"_s, t("L1", Tipo::Inteiro));
    adiciona(terminais, u"KC2"_s, t("L2", Tipo::Inteiro));
    adiciona(terminais, u"Fator Y"_s, t("L3", Tipo::Inteiro));
    adiciona(terminais, u"Fator X"_s, t("L4", Tipo::Inteiro));
    adiciona(terminais, u"Caminho Cozinha"_s, t("CAMINHO_COZINHA", Tipo::ListaEditavel));
    adiciona(terminais, u"Caminho Bar"_s, t("CAMINHO_BAR", Tipo::ListaEditavel));

    QWidget *layoutAba = aba(u"LAYOUT"_s);
    // Adds a layout spin box. These are not put in m_campos, so campo() does not find them and
    // FormShow and btnGravarClick handle them by name.
    auto spin = [&](const QString &rotulo, const char *nome) {
        auto *s = new QSpinBox(layoutAba);
        s->setObjectName(QString::fromLatin1(nome));
        s->setRange(0, 100000);
        static_cast<QFormLayout *>(layoutAba->layout())->addRow(rotulo, s);
        // Fires for setValue as well as for typing, which is why FormShow empties the set after
        // loading. Connected after setRange, so setting up the box marks nothing.
        connect(s, &QSpinBox::valueChanged, this, [this, s] { m_layoutEditado.insert(s); });
        return s;
    };
    edtPainelEsquerdo = spin(u"Tamaanho Painel Esquerdo"_s, "edtPainelEsquerdo");
    edtPainelDireito = spin(u"Tamanho Painel Direito"_s, "edtPainelDireito");
    edtAlturaItens = spin(u"Altura dos Itens"_s, "edtAlturaItens");
    edtTamanhoBotoes = spin(u"Tamanho Botões"_s, "edtTamanhoBotoes");

    QWidget *balancas = aba(u"BALANÇAS"_s);
    // An Ordinal column stores the position in the list, not the text: "balToledo" is stored as 2.
    // Inserting or reordering entries would change the meaning of rows already saved.
    adiciona(balancas, u"Balança"_s,
             t("BALANCA_MARCA", Tipo::Ordinal,
               {u"balNenhum"_s, u"balFilizola"_s, u"balToledo"_s, u"balToledo2090"_s, u"balToledo2180"_s, u"balUrano"_s,
                u"balLucasTec"_s, u"balMagna"_s, u"balDigitron"_s, u"balMagellan"_s, u"balUranoPOP"_s, u"balLider"_s,
                u"balRinnert"_s, u"balMuller"_s, u"balSaturno"_s, u"balAFTS"_s, u"balGenerica"_s, u"balLibratek"_s,
                u"balMicheletti"_s, u"balAlfa"_s, u"balToledo9091_8530_8540"_s, u"balWeightechWT1000"_s,
                u"balMarelCG62XL"_s, u"balWeightechWT3000_ABS"_s, u"balToledo2090N"_s, u"balToledoBCS21"_s,
                u"balPrecision"_s, u"balDigitron_UL"_s, u"balLibratekWT3000IR"_s}));
    adiciona(balancas, u"Porta"_s,
             t("BALANCA_PORTA", Tipo::ListaEditavel,
               {u"/dev/ttyS0"_s, u"/dev/ttyS1"_s, u"/dev/ttyUSB0"_s, u"/dev/ttyUSB1"_s, u"/dev/ttyACM0"_s}));
    adiciona(balancas, u"Velocidade"_s,
             t("BALANCA_VELOCIDADE", Tipo::Lista,
               {u"110"_s, u"300"_s, u"600"_s, u"1200"_s, u"2400"_s, u"4800"_s, u"9600"_s, u"14400"_s, u"19200"_s,
                u"38400"_s, u"56000"_s, u"57600"_s}));
    // Also stored by position, so "s1,5" is 1 and "s2" is 2; the number in the label is not the
    // stored value.
    adiciona(balancas, u"Stop Bits"_s, t("BALANCA_STOPBITS", Tipo::Ordinal, {u"s1"_s, u"s1,5"_s, u"s2"_s}));
    adiciona(balancas, u"Paridade"_s,
             t("BALANCA_PARIDADE", Tipo::Ordinal, {u"none"_s, u"odd"_s, u"even"_s, u"mark"_s, u"space"_s}));
    // Unlike its neighbours this is a Lista, so the chosen text itself is stored: "8" stays "8"
    // and is not turned into position 3.
    adiciona(balancas, u"Data Bits"_s, t("BALANCA_DATABITS", Tipo::Lista, numeros(5, 8)));
    adiciona(balancas, u"Handshaking"_s,
             t("BALANCA_HANDSHAKING", Tipo::Ordinal, {u"Nenhum"_s, u"XON/XOFF"_s, u"RTS/CTS"_s, u"DTR/DSR"_s}));
    adiciona(balancas, u"Tara do Peso"_s, t("BALANCA_TARA", Tipo::Numero));

    QWidget *sat = aba(u"SAT"_s);
    adiciona(sat, u"Tipo"_s,
             t("TIPO_SAT_DLL", Tipo::Lista,
               {u"satNenhum"_s, u"satDinamico_cdecl"_s, u"satDinamico_stdcall"_s, u"mfe_Integrador_XML"_s}));
    adiciona(sat, u"Caminho da DLL SAT"_s, t("CAMINHO_SAT_DLL"));
    btnProcurarDLL = new QPushButton(u"..."_s, sat);
    btnProcurarDLL->setObjectName(u"btnProcurarDLL"_s);
    static_cast<QFormLayout *>(sat->layout())->addRow(QString(), btnProcurarDLL);
    adiciona(sat, u"Emulador"_s, t("MODELO_SAT_DLL", Tipo::Marca));
    btnTestarSat = new QPushButton(u"TESTAR SAT"_s, sat);
    btnTestarSat->setObjectName(u"btnTestarSat"_s);
    static_cast<QFormLayout *>(sat->layout())->addRow(QString(), btnTestarSat);

    QWidget *tef = aba(u"TEF / POS"_s);
    // Stored by position too, "CliSiTef" being 4, so the order here is part of the data.
    adiciona(tef, u"Gerenciador TEF"_s,
             t("TEF_GERENCIADOR", Tipo::Ordinal,
               {u"Nenhum"_s, u"TefDial"_s, u"TefDisc"_s, u"HiperTef"_s, u"CliSiTef"_s, u"TefGpu"_s, u"VeSPague"_s,
                u"Banese"_s, u"TefAuttar"_s, u"GoodCard"_s, u"FoxWin"_s, u"CliDTEF"_s, u"Petrocard"_s, u"CrediShop"_s,
                u"TicketCar"_s, u"ConvCard"_s, u"Cappta"_s, u"PayGo"_s}));
    adiciona(tef, u"Troco Máximo"_s, t("TEF_TROCO_MAXIMO", Tipo::Numero));
    adiciona(tef, u"Máx.Cartões"_s, t("TEF_MAX_CARTOES", Tipo::Inteiro));
    adiciona(tef, u"Registro/Serial POS"_s, t("TEF_REGISTRO"));
    adiciona(tef, u"Nome Aplicação"_s, t("TEF_APLICACAO"));
    adiciona(tef, u"Versão"_s, t("TEF_VERSAO"));
    adiciona(tef, u"Razão Social"_s, t("TEF_SOFT_HOUSE"));
    adiciona(tef, u"Arq.Log:"_s, t("TEF_LOG"));
    btnLogTef = new QPushButton(u"ABRIR LOG"_s, tef);
    btnLogTef->setObjectName(u"btnLogTef"_s);
    static_cast<QFormLayout *>(tef->layout())->addRow(QString(), btnLogTef);
    adiciona(tef, u"Nº Estabelecimento"_s, t("NUMERO_LOJA"));
    adiciona(tef, u"Imprimir Via Reduzida"_s, t("TEF_VIA_REDUZIDA", Tipo::Marca));
    adiciona(tef, u"Multiplos Cartões"_s, t("TEF_MULTIPLO_CARTOES", Tipo::Marca));
    adiciona(tef, u"Usa POS"_s, t("USA_POS", Tipo::Marca));
    adiciona(tef, u"Usa TEF"_s, t("USA_TEF", Tipo::Marca));

    QWidget *pix = aba(u"PIX"_s);
    // Same as t but with pix set. That flag decides which of the two maps a value is loaded from
    // and which one it is saved to.
    auto p = [&t](const char *c, Tipo tipo = Tipo::Texto, QStringList itens = {}) {
        Campo campo = t(c, tipo, itens);
        campo.pix = true;
        return campo;
    };
    adiciona(pix, u"CHAVE PIX"_s, p("CHAVE_PIX"));
    adiciona(pix, u"TIPO CHAVE"_s, p("TIPO_CHAVE", Tipo::Lista, {u"CPF"_s, u"CNPJ"_s, u"CELULAR"_s, u"EMAIL"_s}));
    adiciona(pix, u"CIDADE"_s, p("CIDADE"));
    adiciona(pix, u"SITUAÇÃO"_s, p("SITUACAO", Tipo::Lista, {u"ATIVO"_s, u"INATIVO"_s}));
    adiciona(pix, u"IDENTIFICAÇÃO"_s, p("IDENTIFICACAO"));
    adiciona(pix, u"BENEFICIÁRIO"_s, p("BENEFICIARIO"));
    adiciona(pix, u"BANCO RECEBER"_s, p("BANCO_RECEBER"));

    auto *botoes = new QHBoxLayout;
    btnGravar = new QPushButton(u"GRAVAR | F10"_s, this);
    btnGravar->setObjectName(u"btnGravar"_s);
    btnCancelar = new QPushButton(u"CANCELAR | ESC"_s, this);
    btnCancelar->setObjectName(u"btnCancelar"_s);
    btnExcluir = new QPushButton(u"EXCLUIR | F3"_s, this);
    btnExcluir->setObjectName(u"btnExcluir"_s);
    botoes->addWidget(btnExcluir);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &TFormTerminais::btnCancelarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TFormTerminais::btnExcluirClick);
    connect(btnLogTef, &QPushButton::clicked, this, &TFormTerminais::btnLogTefClick);
    connect(btnProcurarDLL, &QPushButton::clicked, this, &TFormTerminais::btnProcurarDLLClick);
    connect(btnTestarSat, &QPushButton::clicked, this, &TFormTerminais::btnTestarSatClick);
    KeyPreview::install(this, [this](QWidget *alvo, QKeyEvent *tecla) {
        // F5 is a second save key only while the FLAG list has the focus; anywhere else it is left
        // unhandled.
        const bool naOpcao = alvo == campo(u"FLAG"_s);
        if (tecla->key() == Qt::Key_F10 || (naOpcao && tecla->key() == Qt::Key_F5)) {
            btnGravarClick();
            return true;
        }
        if (tecla->key() == Qt::Key_F3) {
            btnExcluirClick();
            return true;
        }
        if (tecla->key() == Qt::Key_Escape) {
            btnCancelarClick();
            return true;
        }
        return false;
    });
    // The signal covers the whole application, so it also reports widgets of other windows;
    // mostraCampoComFoco sorts those out. Giving this as context ends the connection with the
    // form.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *foco) { mostraCampoComFoco(foco); });
    // This is the wanted size; cabeNaTela cuts it down on a smaller screen before the form
    // appears.
    resize(720, 640);
}

// Scrolls the tab that holds the focused widget, leaving a margin of 8 pixels sideways and 24 up
// and down. A widget outside the tab pages, such as a button of the bottom row, matches no page
// and nothing moves.
void TFormTerminais::mostraCampoComFoco(QWidget *foco)
{
    // The new focus widget is null when the application loses the focus.
    if (!foco)
        return;
    for (QScrollArea *rolagem : std::as_const(m_rolagens))
        if (rolagem->widget()->isAncestorOf(foco)) {
            rolagem->ensureWidgetVisible(foco, 8, 24);
            return;
        }
}

// Shrinks the window to the free screen area and centres it, never enlarging it. With 800x600 free
// and no frame known yet, 720x640 becomes 720x568, placed 40 pixels from the left and 16 from the
// top.
void TFormTerminais::cabeNaTela()
{
    // The parent's screen is preferred, since this window has not been placed yet and could report
    // a different one.
    const QScreen *tela = parentWidget() ? parentWidget()->screen() : screen();
    if (!tela)
        return;
    // The window with its title bar within the screen's free area; the tabs scroll inside it.
    const QRect livre = tela->availableGeometry();
    // Before the first showing the window system may not have reported a frame, which makes this
    // 0; the height below therefore sets aside at least 32 pixels for the title bar.
    const int moldura = qMax(0, frameGeometry().height() - geometry().height());
    const int altura = qMin(height(), livre.height() - qMax(moldura, 32));
    const int largura = qMin(width(), livre.width());
    resize(largura, altura);
    const QPoint canto(livre.left() + (livre.width() - largura) / 2, livre.top() + qMax(0, (livre.height() - altura - moldura) / 2));
    move(canto);
}

// Runs before the base class's handling, so size and position are settled again at each showing.
void TFormTerminais::showEvent(QShowEvent *event)
{
    cabeNaTela();
    QDialog::showEvent(event);
}

// Creates the widget that suits c.tipo, adds it to the tab and records the description. One call
// is enough for a column to be loaded by FormShow and handed over on saving. The casts in mostra
// and valor rely on the pairing of type and widget made here, so a new Tipo has to be handled in
// all three methods.
void TFormTerminais::adiciona(QWidget *aba, const QString &rotulo, Campo c)
{
    switch (c.tipo) {
    case Tipo::Marca: c.widget = new QCheckBox(aba); break;
    case Tipo::Lista:
    case Tipo::ListaEditavel:
    case Tipo::Ordinal:
    case Tipo::Mapa: {
        auto *combo = new QComboBox(aba);
        combo->addItems(c.itens);
        // Device names keep their case: nothing typed or chosen is changed.
        combo->setEditable(c.tipo == Tipo::ListaEditavel);
        c.widget = combo;
        break;
    }
    // Texto, Inteiro and Numero share a plain line edit; their difference lies only in how mostra
    // and valor convert the text.
    default: c.widget = new QLineEdit(aba); break;
    }
    c.widget->setObjectName(u"edt"_s + c.coluna);
    static_cast<QFormLayout *>(aba->layout())->addRow(rotulo, c.widget);
    // Appended last, because m_campos holds copies and the copy must already carry the widget
    // pointer. The tab page owns the widget.
    m_campos.append(c);
}

// Searches terminal and PIX columns together and returns the first match, so column names have to
// be unique across both. An unknown name gives null, which the callers here cast and use without
// testing: the names they ask for must be registered in the constructor.
QWidget *TFormTerminais::campo(const QString &coluna) const
{
    for (const Campo &c : m_campos)
        if (c.coluna == coluna)
            return c.widget;
    return nullptr;
}

// Puts a stored value into its widget; valor does the reverse. The types must be treated alike in
// both, or a value would change merely by being loaded and saved.
void TFormTerminais::mostra(const Campo &c, const QVariant &v)
{
    // Null becomes an empty text and surrounding blanks are dropped, so a padded "S " still ticks
    // its box and padded codes still match their list.
    const QString s = v.isNull() ? QString() : FieldValue::toString(v).trimmed();
    switch (c.tipo) {
    case Tipo::Marca: static_cast<QCheckBox *>(c.widget)->setChecked(s == u"S"_s); break;
    // Null selects nothing, which valor turns back into null, so an unset column is kept apart
    // from position 0.
    case Tipo::Ordinal: static_cast<QComboBox *>(c.widget)->setCurrentIndex(v.isNull() ? -1 : s.toInt()); break;
    // A value absent from valores gives index -1, an empty selection.
    case Tipo::Mapa: static_cast<QComboBox *>(c.widget)->setCurrentIndex(int(c.valores.indexOf(s))); break;
    case Tipo::Lista:
    case Tipo::ListaEditavel: {
        auto *combo = static_cast<QComboBox *>(c.widget);
        // An editable list shows the stored text even when it is not among the items, such as a
        // printer no longer installed. A fixed list can only select an item it has; anything else
        // leaves it blank.
        if (c.tipo == Tipo::ListaEditavel)
            combo->setEditText(s);
        else
            combo->setCurrentIndex(int(c.itens.indexOf(s)));
        break;
    }
    // Shown with a decimal comma and stored with a point: "2.5" appears as "2,5", and valor turns
    // it back.
    case Tipo::Numero: static_cast<QLineEdit *>(c.widget)->setText(v.isNull() ? QString() : QString(s).replace(u'.', u',')); break;
    default: static_cast<QLineEdit *>(c.widget)->setText(s); break;
    }
}

// Reads a widget back into the form its column is stored in. For numbers and lists an empty entry
// becomes a null QVariant, so "not set" is not mistaken for zero.
QVariant TFormTerminais::valor(const Campo &c) const
{
    switch (c.tipo) {
    case Tipo::Marca: return static_cast<QCheckBox *>(c.widget)->isChecked() ? u"S"_s : u"N"_s;
    case Tipo::Ordinal: {
        const int i = static_cast<QComboBox *>(c.widget)->currentIndex();
        // These three columns take the position as text and the other Ordinal columns take it as
        // an integer: position 2 gives "2" for BALANCA_MARCA but 2 for BALANCA_HANDSHAKING.
        return i < 0 ? QVariant() : QVariant(c.coluna == u"BALANCA_STOPBITS"_s || c.coluna == u"BALANCA_PARIDADE"_s
                                                || c.coluna == u"BALANCA_MARCA"_s
                                                 ? QVariant(QString::number(i))
                                                 : QVariant(i));
    }
    case Tipo::Mapa: {
        const int i = static_cast<QComboBox *>(c.widget)->currentIndex();
        return i < 0 ? QVariant() : QVariant(c.valores.value(i));
    }
    case Tipo::Lista:
    case Tipo::ListaEditavel: {
        const QString s = static_cast<QComboBox *>(c.widget)->currentText();
        if (s.isEmpty())
            return QVariant();
        // VELOCIDADE is the one list column handed over as an integer, "9600" becoming 9600; the
        // others keep their text, BALANCA_VELOCIDADE included.
        return c.coluna == u"VELOCIDADE"_s ? QVariant(s.toInt()) : QVariant(s);
    }
    case Tipo::Inteiro: {
        const QString s = static_cast<QLineEdit *>(c.widget)->text().trimmed();
        return s.isEmpty() ? QVariant() : QVariant(s.toInt());
    }
    case Tipo::Numero: {
        const QString s = static_cast<QLineEdit *>(c.widget)->text().trimmed();
        return s.isEmpty() ? QVariant() : QVariant(QString(s).replace(u',', u'.'));
    }
    // Plain text is returned untrimmed, and a cleared field gives an empty string, not a null as
    // the numeric types do.
    default: return static_cast<QLineEdit *>(c.widget)->text();
    }
}

// Loads everything afresh, so edits left on screen from an earlier showing are discarded.
void TFormTerminais::FormShow()
{
    abas->setCurrentIndex(0);
    for (const char *coluna : {"PORTA", "CAMINHO_COZINHA", "CAMINHO_BAR"}) {
        auto *combo = static_cast<QComboBox *>(campo(QString::fromLatin1(coluna)));
        // The lists are refilled before the values are shown: clearing an editable combo also
        // wipes its text, and adding items to an empty one selects the first. mostra then writes
        // the stored path over that.
        combo->clear();
        combo->addItems(portas());
    }
    if (!m_dados)
        return;
    // Load, save and delete build this object from the same connection, computer name and ini
    // file, so they work on the same terminal.
    const ConfiguracaoTerminal config(m_dados->Conexao, m_dados->Getcomputer(), m_dados->configIni());
    const QVariantMap terminal = config.terminal();
    const QVariantMap pix = config.pix();
    // A column missing from the map yields an invalid QVariant, which mostra treats like null:
    // blank field or unticked box.
    for (const Campo &c : std::as_const(m_campos))
        mostra(c, (c.pix ? pix : terminal).value(c.coluna));
    const ConfiguracaoTerminal::Layout l = config.layout();
    edtPainelEsquerdo->setValue(l.painelEsquerdo);
    edtPainelDireito->setValue(l.painelDireito);
    edtAlturaItens->setValue(l.alturaItens);
    edtTamanhoBotoes->setValue(l.tamanhoBotoes);
    // Has to stay after the setValue calls, which mark the boxes as edited. Without it, saving
    // would write layout values the operator never touched.
    m_layoutEditado.clear();
}

// The values are loaded before the window opens, so an exception from FormShow reaches the caller
// without the form having appeared.
int TFormTerminais::exibe()
{
    FormShow();
    return exec();
}

// Collects the terminal columns as they stand on screen, saved or not. Saving and the SAT test
// share it, so a test uses the same values a save would write.
QVariantMap TFormTerminais::terminalNaTela() const
{
    QVariantMap terminal;
    for (const Campo &c : m_campos)
        if (!c.pix)
            terminal.insert(c.coluna, valor(c));
    return terminal;
}

// Returns true only after the write went through and the form was accepted. In the other cases it
// returns false and the form stays open with its entries, so the operator can correct them and try
// again.
bool TFormTerminais::btnGravarClick()
{
    DialogService &d = DialogService::instance();
    // The list starts with a blank entry, which is also what a null column selects, so a terminal
    // without a speed cannot be saved until one is chosen.
    if (static_cast<QComboBox *>(campo(u"VELOCIDADE"_s))->currentText().isEmpty()) {
        d.showMessage(u"Selecione campo velocidade de impressão!"_s);
        return false;
    }
    if (!m_dados)
        return false;
    const QVariantMap terminal = terminalNaTela();
    QVariantMap pix;
    for (const Campo &c : std::as_const(m_campos))
        if (c.pix)
            pix.insert(c.coluna, valor(c));
    // Only the keys the operator changed: the values shown for missing keys are this form's
    // defaults, not the sale screen's.
    const auto editado = [this](QSpinBox *spin) {
        // An empty optional stands for a key that was not edited. If only the item height is
        // changed to 50, alturaItens carries 50 and the other three stay empty. A box changed and
        // then set back still counts as edited.
        return m_layoutEditado.contains(spin) ? std::optional<int>(spin->value()) : std::nullopt;
    };
    ConfiguracaoTerminal::LayoutEditado l;
    l.painelEsquerdo = editado(edtPainelEsquerdo);
    l.painelDireito = editado(edtPainelDireito);
    l.alturaItens = editado(edtAlturaItens);
    l.tamanhoBotoes = editado(edtTamanhoBotoes);
    // Covers building the object as well as writing, so the success message and accept() are
    // reached only when neither threw.
    try {
        ConfiguracaoTerminal(m_dados->Conexao, m_dados->Getcomputer(), m_dados->configIni()).grava(terminal, pix, l);
    } catch (const std::exception &e) {
        d.error(u"Orvek Dazezere®"_s, u"As configurações não foram gravadas: "_s + texto(e));
        return false;
    }
    d.information(u"Orvek Dazezere®"_s, u"Configurações alteradas com sucesso!"_s);
    accept();
    return true;
}

void TFormTerminais::btnCancelarClick() { reject(); }

void TFormTerminais::btnExcluirClick()
{
    // "NÃO" first: an Enter pressed by habit keeps the terminal.
    if (!m_dados || !DialogService::instance().question(u"Confirmação"_s, u"Deseja realmente excluir terminal?"_s, true))
        return;
    // An error is shown instead of leaving the click handler. The form stays open either way, and
    // the fields keep their contents.
    try {
        ConfiguracaoTerminal(m_dados->Conexao, m_dados->Getcomputer(), m_dados->configIni()).exclui();
    } catch (const std::exception &e) {
        DialogService::instance().error(u"Erro"_s, texto(e));
    }
}

// Opens the path now in the TEF_LOG field, even if it has not been saved.
void TFormTerminais::btnLogTefClick()
{
    if (!m_dados)
        return;
    const QString caminho =
        ConfiguracaoTerminal::caminhoLogTef(static_cast<QLineEdit *>(campo(u"TEF_LOG"_s))->text(), m_dados->pastaPrograma());
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        DialogService::instance().warning(u"Atenção"_s, u"Não foi possível abrir o log do TEF: "_s + caminho);
        return;
    }
    // Shown as text in the program's own window, never handed to another program; the end of a
    // large log is what matters.
    const qint64 limite = 2 * 1024 * 1024;
    // Skips to the last 2 MiB: a 5 MiB log is read from 3 MiB on. The cut falls at a byte
    // position, so the first line shown may be incomplete.
    if (arquivo.size() > limite)
        arquivo.seek(arquivo.size() - limite);
    // Lives on the stack while exec() blocks; the editor and layout belong to it and go with it on
    // return.
    QDialog visor(this);
    visor.setObjectName(u"VisorLogTef"_s);
    visor.setWindowTitle(caminho);
    auto *l = new QVBoxLayout(&visor);
    // This local name hides the texto() helper for the rest of the method.
    auto *texto = new QPlainTextEdit(&visor);
    texto->setObjectName(u"memLog"_s);
    texto->setReadOnly(true);
    texto->setPlainText(QString::fromUtf8(arquivo.readAll()));
    l->addWidget(texto);
    visor.resize(760, 520);
    visor.exec();
}

// Only fills the path field; the choice is stored when the form is saved. Cancelling leaves the
// field as it was.
void TFormTerminais::btnProcurarDLLClick()
{
    QFileDialog dialogo(this, u"Selecione DLL"_s, m_dados ? m_dados->pastaPrograma() : QString(),
                        u"Biblioteca SAT (*.so *.so.*);;Todos os arquivos (*)"_s);
    dialogo.setObjectName(u"dlgProcurarDLL"_s);
    // Uses Qt's own dialog instead of the desktop's, so it stays an ordinary widget under the
    // object name given above.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    static_cast<QLineEdit *>(campo(u"CAMINHO_SAT_DLL"_s))->setText(QFileInfo(dialogo.selectedFiles().first()).absoluteFilePath());
}

// Reports one of three outcomes: started, not started, or not started with the reason on a second
// line when the test threw.
void TFormTerminais::btnTestarSatClick()
{
    DialogService &d = DialogService::instance();
    bool iniciado = false;
    QString motivo;
    try {
        // With no test handed in, the empty std::function makes this false without being called,
        // and the operator sees the plain "não Inicializado" message.
        iniciado = m_testaSat && m_testaSat(terminalNaTela());
    } catch (const std::exception &e) {
        motivo = texto(e);
    }
    if (iniciado)
        d.showMessage(u"SAT/MFE Inicializado"_s);
    else
        d.showMessage(motivo.isEmpty() ? u"SAT/MFE não Inicializado"_s : u"SAT/MFE não Inicializado\r\n"_s + motivo);
}

}  // namespace kivo
