/*
 * Edits one person: five pages of boxes built in code over the current row of qryPessoas. FormShow
 * fills the boxes from the row at the first showing, and descarregaCampos writes them back before
 * a save or a look-up; a look-up then changes the row and reloads the boxes. Contacts are edited
 * in m_contatos and handed over with the row at the save. Leaving without a save cancels the row.
 * While code fills boxes, m_carregando keeps their change handlers from taking this for typing.
 */
#include "customers/tela/Ttela_cadastro_pessoa.h"

#include "app/TraducaoTela.h"
#include "app/ConfiguracoesLoja.h"
#include "app/FuncoesForm.h"
#include "app/TDados.h"
#include "customers/registro/DocumentoConsulta.h"
#include "customers/registro/ErroConsulta.h"
#include "customers/registro/TNexoCEP.h"
#include "customers/tela/ModeloReceberPessoa.h"
#include "dfe/validacao/ValidadorDocumento.h"
#include "dfe/validacao/Validacoes.h"
#include "platform/Clock.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/money/NumberFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString kCnpjInvalido = u"CNPJ INVALIDO! VERIFIQUE ETENTE NOVAMENTE!"_s;
const QStringList kUFs = {u"AC"_s, u"AL"_s, u"AM"_s, u"AP"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                          u"MA"_s, u"MG"_s, u"MS"_s, u"MT"_s, u"PA"_s, u"PB"_s, u"PE"_s, u"PI"_s, u"PR"_s,
                          u"RJ"_s, u"RN"_s, u"RO"_s, u"RR"_s, u"RS"_s, u"SC"_s, u"SE"_s, u"SP"_s, u"TO"_s};

// A control the save requires: the shared check finds it by its tag and hint.
template <class W>
W *obrigatorio(W *w, const QString &dica)
{
    w->setProperty("Tag", 5);
    w->setToolTip(dica);
    return w;
}

QLineEdit *mascarado(const QString &mascara, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    // With a mask, text() keeps the separators even when nothing is typed: an empty CEP box gives
    // ".-". This is why the readers of masked boxes take the digits out before they test for
    // emptiness.
    e->setInputMask(mascara);
    return e;
}

// Text boxes turn typing into upper case, as the form's columns are kept.
QLineEdit *maiusculo(QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    // textEdited comes from typing and not from setText, so the correction below does not call
    // this handler again, and text loaded from the row is shown as it was stored.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString m = CadastroPessoa::maiusculas(t);
        if (m != t) {
            // setText moves the cursor to the end; without putting it back, a letter typed in the
            // middle of a word would send the next one to the end.
            const int pos = e->cursorPosition();
            e->setText(m);
            e->setCursorPosition(pos);
        }
    });
    return e;
}

QComboBox *listaTela(const QStringList &itens, QWidget *pai)
{
    auto *c = new QComboBox(pai);
    // The blank entry at index 0 stands for "nothing chosen"; carregaCampos falls back to it when
    // the stored value is not in the list.
    c->addItem(QString());
    c->addItems(itens);
    return c;
}

QString digitos(const QString &texto) { return SomenteNumeros(texto); }

QString textoDataTela(const QVariant &v)
{
    const QDate d = FieldValue::toDate(v);
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

QVariant leData(const QLineEdit *e)
{
    // An untouched mask still holds its slashes, so emptiness is judged by the digits. A
    // half-typed or impossible date such as 31/02/2024 gives null as well.
    if (digitos(e->text()).isEmpty())
        return {};
    const QDate d = QDate::fromString(e->text(), u"dd/MM/yyyy"_s);
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant leValor(const QLineEdit *e)
{
    // An empty box and a text that is no number both give 0, so the amount columns receive a
    // number and not null.
    const auto v = NumberFormat::parse(e->text().trimmed().isEmpty() ? u"0"_s : e->text());
    return FieldValue::fromDecimal(v ? *v : Decimal(0));
}

}  // namespace

Ttela_cadastro_pessoa::Ttela_cadastro_pessoa(TDados &dados, ConfiguracoesLoja &configuracoes, DialogService &dialogos,
                                             const ConfiguracaoConsultas &consultas, int usuario, QWidget *parent)
    : QDialog(parent),
      m_dados(dados),
      m_configuracoes(configuracoes),
      m_dialogos(dialogos),
      m_pessoa(dados.qryPessoas),
      m_cadastro(dados, dialogos),
      m_consultas(consultas),
      m_usuario(usuario),
      m_receber(dados.Conexao)
{
    setObjectName(u"tela_cadastro_pessoa"_s);
    TraducaoTela::instala(this, m_dados);
    setWindowTitle(u"Cadastro de Pessoas"_s);
    auto *layout = new QVBoxLayout(this);

    auto *botoes = new QHBoxLayout;
    btnDadosBasicos = new QPushButton(u"Dados Básicos"_s, this);
    btnAdicionais = new QPushButton(u"Adicionais"_s, this);
    btnContatos = new QPushButton(u"Contatos"_s, this);
    btnFoto = new QPushButton(u"Foto"_s, this);
    btnFinanceiro = new QPushButton(u"Financeiro"_s, this);
    // Button n opens page n, so the order of the buttons in this loop must match the order of the
    // addWidget calls on paginas. The number is captured by value; by reference, the handlers
    // would outlive the variable they read.
    int pagina = 0;
    for (QPushButton *b : {btnDadosBasicos, btnAdicionais, btnContatos, btnFoto, btnFinanceiro}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        botoes->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, pagina] { mostraPagina(pagina); });
        ++pagina;
    }
    botoes->addStretch();
    layout->addLayout(botoes);

    paginas = new QStackedWidget(this);
    paginas->addWidget(criaDadosBasicos());
    paginas->addWidget(criaAdicionais());
    paginas->addWidget(criaContatos());
    paginas->addWidget(criaFoto());
    paginas->addWidget(criaFinanceiro());
    layout->addWidget(paginas);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    btnGravar = new QPushButton(u"GRAVAR | F5"_s, this);
    btnCancelar = new QPushButton(u"CANCELAR | ESC"_s, this);
    rodape->addWidget(btnGravar);
    rodape->addWidget(btnCancelar);
    // No button is drawn as the one Enter presses: Enter moves between the boxes here.
    for (QPushButton *b : {btnGravar, btnCancelar})
        b->setAutoDefault(false);
    layout->addLayout(rodape);
    // The design names, by which screen translation finds them.
    for (const auto &[botao, nome] : {std::pair{btnDadosBasicos, u"btnDadosBasicos"_s}, std::pair{btnAdicionais, u"btnAdicionais"_s},
                                      std::pair{btnContatos, u"btnContatos"_s}, std::pair{btnFoto, u"btnFoto"_s},
                                      std::pair{btnFinanceiro, u"btnFinanceiro"_s}, std::pair{btnGravar, u"btnGravar"_s},
                                      std::pair{btnCancelar, u"btnCancelar"_s}})
        botao->setObjectName(nome);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    // Goes to the form's own reject, which asks for confirmation before it discards the changes.
    connect(btnCancelar, &QPushButton::clicked, this, &Ttela_cadastro_pessoa::reject);

    KeyPreview::install(this, [this](QWidget *alvo, QKeyEvent *e) { return teclas(alvo, e); });
}

Ttela_cadastro_pessoa::~Ttela_cadastro_pessoa()
{
    // Closing by any way but a save leaves nothing of the row behind.
    cancelaPessoa();
}

QWidget *Ttela_cadastro_pessoa::criaDadosBasicos()
{
    auto *p = new QWidget(this);
    auto *g = new QGridLayout(p);
    auto rotulo = [&](const QString &texto, int linha, int coluna) { g->addWidget(new QLabel(texto, p), linha, coluna); };

    edtCodigo = new QLineEdit(p);
    edtCodigo->setReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    cbTipo = obrigatorio(new QComboBox(p), u"Tipo de Pessoa"_s);
    cbTipo->addItems({u"FÍSICA"_s, u"JURÍDICA"_s});
    edtCnpj = obrigatorio(new QLineEdit(p), u"CPF/CNPJ"_s);
    btnPesquisaCnpj = new QPushButton(u"..."_s, p);
    btnPesquisaCnpj->setToolTip(u"Buscar dados da empresa (F2)"_s);
    // The look-up buttons are reached by F2 in their box: Enter and Tab walk past them, so
    // Enter after a typed CPF goes on to the next box instead of pressing a look-up.
    btnPesquisaCnpj->setFocusPolicy(Qt::NoFocus);
    btnPesquisaCnpj->setAutoDefault(false);
    edtIE = maiusculo(p);
    edtRazao = obrigatorio(maiusculo(p), u"Nome"_s);
    edtFantasia = maiusculo(p);
    edtCep = obrigatorio(mascarado(u"99.999-999;_"_s, p), u"CEP da Cidade"_s);
    btnPesquisarCep = new QPushButton(u"PESQUISAR CEP"_s, p);
    btnPesquisarCep->setFocusPolicy(Qt::NoFocus);
    btnPesquisarCep->setAutoDefault(false);
    edtEndereco = obrigatorio(maiusculo(p), u"Endereço"_s);
    edtNumero = maiusculo(p);
    edtComplemento = new QPlainTextEdit(p);
    edtComplemento->setMaximumHeight(48);
    // Without this, Tab would be typed into the memo and the keyboard could not leave it that way.
    edtComplemento->setTabChangesFocus(true);
    edtBairro = obrigatorio(maiusculo(p), u"Bairro"_s);
    edtCodMun = obrigatorio(new QLineEdit(p), u"Código da Cidade"_s);
    cbCidade = new QComboBox(p);
    cbUF = obrigatorio(listaTela(kUFs, p), u"Estado"_s);
    edtEmail = new QLineEdit(p);
    edtWhatsapp = mascarado(u"(99)9 9999-9999;_"_s, p);
    edtFone1 = mascarado(u"(99) 9999-9999;_"_s, p);
    edtFone2 = mascarado(u"(99) 9999-9999;_"_s, p);
    edtCelular1 = mascarado(u"(99) 9 9999-9999;_"_s, p);
    edtCelular2 = mascarado(u"(99) 9 9999-9999;_"_s, p);
    cbRegime = obrigatorio(listaTela({u"SIMPLES"_s, u"NORMAL"_s}, p), u"Regime Tributario"_s);
    cbIsento = new QComboBox(p);
    // The position is the stored code: descarregaCampos writes currentIndex to ISENTO and
    // carregaCampos selects by it. Reordering these entries would change the meaning of rows
    // already saved.
    cbIsento->addItems({u"0 - CONTRIBUINTE"_s, u"1 - ISENTO"_s, u"2 - NÃO CONTRIBUINTE"_s});
    cbTipoRecebimento = listaTela({u"MENSALIDADE"_s, u"ANUIDADE"_s}, p);
    chkCli = new QCheckBox(u"Clientes"_s, p);
    chkFun = new QCheckBox(u"Funcionários"_s, p);
    chkForn = new QCheckBox(u"Fornecedores"_s, p);
    chkAtivo = new QCheckBox(u"Ativo"_s, p);
    chkCcf = new QCheckBox(u"CCF/SPC"_s, p);
    chkAdm = new QCheckBox(u"Administradoras"_s, p);
    chkParc = new QCheckBox(u"Parceiros"_s, p);

    rotulo(u"Código"_s, 0, 0); g->addWidget(edtCodigo, 0, 1);
    rotulo(u"Pessoa"_s, 0, 2); g->addWidget(cbTipo, 0, 3);
    rotulo(u"CPF/CNPJ"_s, 1, 0); g->addWidget(edtCnpj, 1, 1); g->addWidget(btnPesquisaCnpj, 1, 2);
    rotulo(u"RG/IE"_s, 1, 3); g->addWidget(edtIE, 1, 4);
    rotulo(u"Nome"_s, 2, 0); g->addWidget(edtRazao, 2, 1, 1, 4);
    rotulo(u"Apelido"_s, 3, 0); g->addWidget(edtFantasia, 3, 1, 1, 4);
    rotulo(u"CEP"_s, 4, 0); g->addWidget(edtCep, 4, 1); g->addWidget(btnPesquisarCep, 4, 2);
    rotulo(u"Endereço"_s, 5, 0); g->addWidget(edtEndereco, 5, 1, 1, 2);
    rotulo(u"Número"_s, 5, 3); g->addWidget(edtNumero, 5, 4);
    rotulo(u"Complemento"_s, 6, 0); g->addWidget(edtComplemento, 6, 1, 1, 4);
    rotulo(u"Bairro"_s, 7, 0); g->addWidget(edtBairro, 7, 1, 1, 4);
    rotulo(u"Cidade"_s, 8, 0); g->addWidget(edtCodMun, 8, 1); g->addWidget(cbCidade, 8, 2);
    rotulo(u"UF"_s, 8, 3); g->addWidget(cbUF, 8, 4);
    rotulo(u"Email"_s, 9, 0); g->addWidget(edtEmail, 9, 1, 1, 2);
    rotulo(u"WhatsApp"_s, 9, 3); g->addWidget(edtWhatsapp, 9, 4);
    rotulo(u"Fone 1"_s, 10, 0); g->addWidget(edtFone1, 10, 1);
    rotulo(u"Fone 2"_s, 10, 2); g->addWidget(edtFone2, 10, 3);
    rotulo(u"Celular 1"_s, 11, 0); g->addWidget(edtCelular1, 11, 1);
    rotulo(u"Celular 2"_s, 11, 2); g->addWidget(edtCelular2, 11, 3);
    rotulo(u"Regime Trib."_s, 12, 0); g->addWidget(cbRegime, 12, 1);
    rotulo(u"Tipo de Cont."_s, 12, 2); g->addWidget(cbIsento, 12, 3);
    rotulo(u"Tipo de Recebimento"_s, 13, 0); g->addWidget(cbTipoRecebimento, 13, 1);
    auto *parametros = new QHBoxLayout;
    for (QCheckBox *c : {chkCli, chkFun, chkForn, chkAtivo, chkCcf, chkAdm, chkParc})
        parametros->addWidget(c);
    rotulo(u"Parâmetros"_s, 14, 0);
    g->addLayout(parametros, 14, 1, 1, 4);

    // During loading carregaCampos sets the mask itself, right before the document text, so it is
    // skipped here. The label and the employee box follow the type in both cases.
    connect(cbTipo, &QComboBox::currentTextChanged, this, [this] {
        if (!m_carregando)
            aplicaMascara();
        aplicaTipo();
    });
    connect(btnPesquisaCnpj, &QPushButton::clicked, this, &Ttela_cadastro_pessoa::pesquisaCnpj);
    connect(btnPesquisarCep, &QPushButton::clicked, this, &Ttela_cadastro_pessoa::pesquisaCep);
    // The financial page is offered for clients; unticking hides its button and leaves the page
    // and its data as they are.
    connect(chkCli, &QCheckBox::toggled, this, [this](bool cliente) { btnFinanceiro->setVisible(cliente); });
    // On leaving the box its number replaces the one in Celular 1. An empty WhatsApp box changes
    // nothing, so a mobile number typed alone is kept.
    connect(edtWhatsapp, &QLineEdit::editingFinished, this, [this] {
        if (!digitos(edtWhatsapp->text()).isEmpty())
            edtCelular1->setText(digitos(edtWhatsapp->text()));
    });
    // Choosing a city sets its code and name; typing a code chooses its city.
    connect(cbCidade, &QComboBox::activated, this, [this](int i) {
        // activated reports the operator's choice and not a setCurrentIndex made by code, so the
        // handler below can select a city without this one rewriting the code being typed.
        if (i >= 0)
            edtCodMun->setText(cbCidade->itemData(i).toString());
    });
    connect(edtCodMun, &QLineEdit::textEdited, this, [this](const QString &codigo) {
        // The code is matched whole and as text. While 35503 is typed findData gives -1 and no
        // city is selected; at 3550308 the city with that code appears.
        cbCidade->setCurrentIndex(cbCidade->findData(codigo.trimmed()));
    });
    return p;
}

QWidget *Ttela_cadastro_pessoa::criaAdicionais()
{
    auto *p = new QWidget(this);
    auto *f = new QFormLayout(p);
    edtPai = maiusculo(p);
    edtMae = maiusculo(p);
    // Kept as a member because aplicaTipo changes its text: a company has an opening date in the
    // same box.
    lblDtNasc = new QLabel(u"DT.Nascimento"_s, p);
    edtDtNasc = mascarado(u"99/99/9999;_"_s, p);
    cbECivil = listaTela({u"CASADO"_s, u"SOLTEIRO"_s, u"DIVORCIADO"_s, u"VIÚVO"_s}, p);
    cbSexo = listaTela({u"MASCULINO"_s, u"FEMININO"_s}, p);
    edtSalario = new QLineEdit(p);
    edtDtAdmissao = mascarado(u"99/99/9999;_"_s, p);
    edtDtDemissao = mascarado(u"99/99/9999;_"_s, p);
    edtLimite = new QLineEdit(p);
    edtObs = new QPlainTextEdit(p);
    edtObs->setTabChangesFocus(true);
    chkAtendente = new QCheckBox(u"Atendente"_s, p);
    chkTecnico = new QCheckBox(u"Técnico"_s, p);
    f->addRow(u"Nome do Pai"_s, edtPai);
    f->addRow(u"Nome da Mãe"_s, edtMae);
    f->addRow(lblDtNasc, edtDtNasc);
    f->addRow(u"Estado Civil"_s, cbECivil);
    f->addRow(u"Sexo"_s, cbSexo);
    f->addRow(u"Salário"_s, edtSalario);
    f->addRow(u"Dt. Admissão"_s, edtDtAdmissao);
    f->addRow(u"Dt.Demissão"_s, edtDtDemissao);
    f->addRow(u"Limite de Crédito"_s, edtLimite);
    f->addRow(u"Observações"_s, edtObs);
    f->addRow(chkAtendente, chkTecnico);
    return p;
}

QWidget *Ttela_cadastro_pessoa::criaContatos()
{
    auto *p = new QWidget(this);
    auto *v = new QVBoxLayout(p);
    // The grid only lists the contacts; the return date, title and description are edited in the
    // boxes below it, which show the selected row.
    gridContatos = new QTableWidget(0, 3, p);
    gridContatos->setHorizontalHeaderLabels({u"Data/Hora"_s, u"Data Retorno"_s, u"Pessoa"_s});
    gridContatos->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridContatos->setSelectionMode(QAbstractItemView::SingleSelection);
    gridContatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridContatos->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(gridContatos);
    auto *barra = new QHBoxLayout;
    btnNovoContato = new QPushButton(u"Incluir"_s, p);
    btnExcluirContato = new QPushButton(u"Excluir"_s, p);
    barra->addWidget(btnNovoContato);
    barra->addWidget(btnExcluirContato);
    for (QPushButton *b : {btnNovoContato, btnExcluirContato})
        b->setAutoDefault(false);
    barra->addStretch();
    v->addLayout(barra);
    auto *f = new QFormLayout;
    edtDataRetorno = mascarado(u"99/99/9999;_"_s, p);
    edtTitulo = maiusculo(p);
    edtTitulo->setMaxLength(200);
    edtMotivo = new QPlainTextEdit(p);
    edtMotivo->setTabChangesFocus(true);
    f->addRow(u"Data do Retorno"_s, edtDataRetorno);
    f->addRow(u"Motivo do Contato"_s, edtTitulo);
    f->addRow(u"Descrição do Contato"_s, edtMotivo);
    v->addLayout(f);
    connect(btnNovoContato, &QPushButton::clicked, this, &Ttela_cadastro_pessoa::novoContato);
    connect(btnExcluirContato, &QPushButton::clicked, this, &Ttela_cadastro_pessoa::excluiContato);
    // The grid row is used directly as an index into m_contatos. This holds because mostraContatos
    // moves the deleted contacts behind the visible ones before it fills the rows.
    connect(gridContatos, &QTableWidget::currentCellChanged, this, [this](int linha) {
        m_contatoAtual = linha;
        // Filling the boxes raises textChanged; without the flag contatoEditado would run and mark
        // a contact as changed merely because it was selected.
        m_carregando = true;
        const bool tem = linha >= 0 && linha < m_contatos.size();
        // With no valid row an empty contact clears the boxes, and they are disabled below, so
        // nothing can be typed that belongs to no contact.
        const ContatoPessoa c = tem ? m_contatos.at(linha) : ContatoPessoa();
        edtDataRetorno->setText(c.dataRetorno.isValid() ? c.dataRetorno.toString(u"dd/MM/yyyy"_s) : QString());
        edtTitulo->setText(c.titulo);
        edtMotivo->setPlainText(c.motivo);
        for (QWidget *w : std::initializer_list<QWidget *>{edtDataRetorno, edtTitulo, edtMotivo})
            w->setEnabled(tem);
        m_carregando = false;
        if (tem)
            edtDataRetorno->setFocus();
    });
    connect(edtDataRetorno, &QLineEdit::textChanged, this, &Ttela_cadastro_pessoa::contatoEditado);
    connect(edtTitulo, &QLineEdit::textChanged, this, &Ttela_cadastro_pessoa::contatoEditado);
    connect(edtMotivo, &QPlainTextEdit::textChanged, this, &Ttela_cadastro_pessoa::contatoEditado);
    return p;
}

QWidget *Ttela_cadastro_pessoa::criaFoto()
{
    auto *p = new QWidget(this);
    auto *v = new QVBoxLayout(p);
    imgFoto = new QLabel(p);
    imgFoto->setMinimumSize(240, 240);
    // Stretches the picture to the whole label, whatever its own proportions.
    imgFoto->setScaledContents(true);
    imgFoto->setFrameShape(QFrame::Box);
    v->addWidget(imgFoto, 1);
    auto *barra = new QHBoxLayout;
    btnCarregarImagem = new QPushButton(u"CARREGAR IMAGEM"_s, p);
    btnLimparImagem = new QPushButton(u"LIMPAR IMAGEM"_s, p);
    barra->addWidget(btnCarregarImagem);
    barra->addWidget(btnLimparImagem);
    for (QPushButton *b : {btnCarregarImagem, btnLimparImagem})
        b->setAutoDefault(false);
    v->addLayout(barra);
    connect(btnCarregarImagem, &QPushButton::clicked, this, [this] {
        const QString arquivo = QFileDialog::getOpenFileName(this, u"Foto"_s, {}, u"Imagens (*.png *.jpg *.jpeg *.bmp)"_s);
        if (!arquivo.isEmpty())
            carregaFoto(arquivo);
    });
    connect(btnLimparImagem, &QPushButton::clicked, this, [this] {
        // The photo goes into the row at once, not through descarregaCampos as the boxes do; the
        // save or the cancel of the row then decides about it.
        m_pessoa.field(u"FOTO"_s).setNull();
        mostraFoto();
    });
    return p;
}

QWidget *Ttela_cadastro_pessoa::criaFinanceiro()
{
    auto *p = new QWidget(this);
    auto *v = new QVBoxLayout(p);
    tabFinanceiro = new QTabBar(p);
    // carregaFinanceiro casts the tab index to FiltroFinanceiro, so the tabs must stay in the
    // order of that enumeration.
    tabFinanceiro->addTab(u"Em abertas"_s);
    tabFinanceiro->addTab(u"Quitadas"_s);
    tabFinanceiro->addTab(u"Todas"_s);
    v->addWidget(tabFinanceiro);
    gridReceber = new QTableView(p);
    gridReceber->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridReceber->setStyleSheet(u"QTableView::item:selected { background: silver; color: black; font-weight: bold; }"_s);
    v->addWidget(gridReceber, 1);
    auto *resumo = new QHBoxLayout;
    lblCredito = new QLabel(p);
    lblComprado = new QLabel(p);
    lblSaldo = new QLabel(p);
    resumo->addWidget(lblCredito);
    resumo->addWidget(lblComprado);
    resumo->addWidget(lblSaldo);
    v->addLayout(resumo);
    // Connected after the tabs exist: adding the first one changes the current index, which would
    // load the receivables while the form is still being built.
    connect(tabFinanceiro, &QTabBar::currentChanged, this, [this] { carregaFinanceiro(); });
    return p;
}

void Ttela_cadastro_pessoa::mostraPagina(int pagina)
{
    paginas->setCurrentIndex(pagina);
}

void Ttela_cadastro_pessoa::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A window can be shown more than once, for instance after being hidden. Loading again would
    // replace what was typed with the values of the row.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Ttela_cadastro_pessoa::FormShow()
{
    mostraPagina(0);

    // Reopened so that cities added since the last use appear. The list must be complete before
    // carregaCampos runs, because that selects the person's city by the code kept as item data.
    m_dados.qryCidade.close();
    m_dados.qryCidade.open();
    cbCidade->clear();
    for (m_dados.qryCidade.first(); !m_dados.qryCidade.eof(); m_dados.qryCidade.next())
        cbCidade->addItem(m_dados.qryCidade.field(u"DESCRICAO"_s).asString() + u" - "_s
                              + m_dados.qryCidade.field(u"UF"_s).asString(),
                          m_dados.qryCidade.field(u"CODIGO"_s).asString());

    const bool novo = m_pessoa.state() == DatasetState::Insert;
    if (novo) {
        // The company's default type, for a new person only: an existing one keeps its own.
        const QString tipo = m_configuracoes.empresaAtual().tipoPessoa;
        // A setting that is neither of the two types is ignored; FÍSICA is then used, but only if
        // the new row has no type yet.
        if (tipo == u"JURÍDICA"_s || tipo == u"FÍSICA"_s)
            m_pessoa.field(u"TIPO"_s).setValue(tipo);
        else if (m_pessoa.field(u"TIPO"_s).asString().isEmpty())
            m_pessoa.field(u"TIPO"_s).setValue(u"FÍSICA"_s);
    }
    const int codigo = m_pessoa.field(u"CODIGO"_s).asInteger();
    m_contatos = novo ? QList<ContatoPessoa>() : m_cadastro.contatos(codigo);
    // The order matters: mostraContatos takes the person's name from edtRazao, which carregaCampos
    // has just filled.
    carregaCampos();
    mostraContatos();
    carregaFinanceiro();
    // As after a Tab, so the box that takes the keys is drawn with its focus frame (the style
    // draws it only once the keyboard has moved the focus in the window).
    setAttribute(Qt::WA_KeyboardFocusChange);
    cbTipo->setFocus(Qt::TabFocusReason);
}

void Ttela_cadastro_pessoa::aplicaMascara()
{
    // Read before the mask changes and without punctuation, so that the characters are laid out
    // afresh in the new mask. What does not fit is dropped, as when a 14-character CNPJ meets the
    // shorter mask of a CPF.
    const QString atual = SomenteNumerosELetras(edtCnpj->text());
    edtCnpj->setInputMask(CadastroPessoa::mascaraDocumento(cbTipo->currentText()));
    edtCnpj->setText(atual);
}

void Ttela_cadastro_pessoa::aplicaTipo()
{
    const bool juridica = CadastroPessoa::ehJuridica(cbTipo->currentText());
    // Disabling does not untick the box, so a mark set earlier stays visible.
    chkFun->setEnabled(!juridica);
    lblDtNasc->setText(juridica ? u"DT.Abertura"_s : u"DT.Nascimento"_s);
}

// Replaces the content of the boxes with that of the row. A caller that wants to keep what was
// typed must run descarregaCampos first, as both look-ups do.
void Ttela_cadastro_pessoa::carregaCampos()
{
    m_carregando = true;
    auto t = [this](const char *nome) { return m_pessoa.field(QString::fromLatin1(nome)).asString(); };
    auto sim = [&](const char *nome) { return t(nome) == u"S"_s; };
    // A value not in the list selects entry 0. That is the blank entry in the lists made by
    // listaTela, but FÍSICA in cbTipo, which has none.
    auto escolhe = [](QComboBox *c, const QString &valor) {
        int i = c->findText(valor.trimmed());
        c->setCurrentIndex(i < 0 ? 0 : i);
    };
    edtCodigo->setText(t("CODIGO"));
    escolhe(cbTipo, t("TIPO"));
    // The mask depends on the type and shapes the text, so the order is type, mask, number. The
    // stored document may carry punctuation, which is removed to let the mask supply it.
    edtCnpj->setInputMask(CadastroPessoa::mascaraDocumento(cbTipo->currentText()));
    edtCnpj->setText(SomenteNumerosELetras(t("CNPJ")));
    edtIE->setText(t("IE"));
    edtRazao->setText(t("RAZAO"));
    edtFantasia->setText(t("FANTASIA"));
    edtCep->setText(digitos(t("CEP")));
    edtEndereco->setText(t("ENDERECO"));
    edtNumero->setText(t("NUMERO"));
    edtComplemento->setPlainText(t("COMPLEMENTO"));
    edtBairro->setText(t("BAIRRO"));
    const int codmun = m_pessoa.field(u"CODMUN"_s).asInteger();
    // A code of 0 means no city and shows as an empty box, which the required check can then
    // notice.
    edtCodMun->setText(codmun > 0 ? QString::number(codmun) : QString());
    cbCidade->setCurrentIndex(cbCidade->findData(edtCodMun->text()));
    escolhe(cbUF, t("UF"));
    edtEmail->setText(t("EMAIL1"));
    edtWhatsapp->setText(digitos(t("WHATSAPP")));
    edtFone1->setText(digitos(t("FONE1")));
    edtFone2->setText(digitos(t("FONE2")));
    edtCelular1->setText(digitos(t("CELULAR1")));
    edtCelular2->setText(digitos(t("CELULAR2")));
    escolhe(cbRegime, t("REGIME_TRIBUTARIO"));
    // Empty text converts to 0 and shows as a contributor; a code outside the list, such as 9,
    // shows as entry 2.
    const int isento = t("ISENTO").toInt();
    cbIsento->setCurrentIndex(isento >= 0 && isento <= 2 ? isento : 2);
    escolhe(cbTipoRecebimento, t("TIPO_RECEBIMENTO"));
    chkCli->setChecked(sim("CLI"));
    chkFun->setChecked(sim("FUN"));
    chkForn->setChecked(sim("FORN"));
    chkAtivo->setChecked(sim("ATIVO"));
    chkCcf->setChecked(sim("CCF"));
    chkAdm->setChecked(sim("ADM"));
    chkParc->setChecked(sim("PARC"));
    edtPai->setText(t("PAI"));
    edtMae->setText(t("MAE"));
    edtDtNasc->setText(textoDataTela(m_pessoa.field(u"DT_NASC"_s).value()));
    escolhe(cbECivil, t("ECIVIL"));
    escolhe(cbSexo, t("SEXO"));
    edtSalario->setText(NumberFormat::money(m_pessoa.field(u"SALARIO"_s).asDecimal()));
    edtDtAdmissao->setText(textoDataTela(m_pessoa.field(u"DT_ADMISSAO"_s).value()));
    edtDtDemissao->setText(textoDataTela(m_pessoa.field(u"DT_DEMISSAO"_s).value()));
    edtLimite->setText(NumberFormat::money(m_pessoa.field(u"LIMITE"_s).asDecimal()));
    edtObs->setPlainText(t("OBS"));
    chkAtendente->setChecked(sim("ATENDENTE"));
    chkTecnico->setChecked(sim("TECNICO"));
    // Set here as well as in the toggled handler, because setChecked raises no signal when the box
    // already had that state.
    btnFinanceiro->setVisible(chkCli->isChecked());
    aplicaTipo();
    mostraFoto();
    m_carregando = false;
}

void Ttela_cadastro_pessoa::descarregaCampos()
{
    // The look-ups call this without testing the state; for a row that is not being edited there
    // is nothing to write to.
    if (!m_pessoa.isEditing())
        return;
    auto poe = [this](const char *nome, const QVariant &v) { m_pessoa.field(QString::fromLatin1(nome)).setValue(v); };
    // Blank text is stored as null, not as an empty string, and other text loses its outer spaces.
    auto texto = [](const QString &s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); };
    auto flag = [](QCheckBox *c) { return c->isChecked() ? u"S"_s : u"N"_s; };
    poe("TIPO", cbTipo->currentText());
    // The document is stored as shown, with its punctuation, whereas CEP and telephones below are
    // stored as digits. Emptiness is tested without the mask, whose separators alone would look
    // like content.
    poe("CNPJ", SomenteNumerosELetras(edtCnpj->text()).isEmpty() ? QVariant() : QVariant(edtCnpj->text()));
    poe("IE", edtIE->text().trimmed());
    poe("RAZAO", texto(edtRazao->text()));
    poe("FANTASIA", texto(edtFantasia->text()));
    poe("CEP", texto(digitos(edtCep->text())));
    poe("ENDERECO", texto(edtEndereco->text()));
    poe("NUMERO", texto(edtNumero->text()));
    poe("COMPLEMENTO", texto(edtComplemento->toPlainText()));
    poe("BAIRRO", texto(edtBairro->text()));
    bool ok = false;
    const int codmun = edtCodMun->text().trimmed().toInt(&ok);
    if (ok && codmun > 0) {
        poe("CODMUN", codmun);
        const int i = cbCidade->findData(QString::number(codmun));
        // locate moves the city query to the matching row so that its name can be copied. A
        // positive code that is not in the list is still stored, and MUNICIPIO is then not
        // written.
        if (i >= 0 && m_dados.qryCidade.locate(u"CODIGO"_s, codmun))
            poe("MUNICIPIO", m_dados.qryCidade.field(u"DESCRICAO"_s).asString());
    } else {
        m_pessoa.field(u"CODMUN"_s).setNull();
    }
    poe("UF", texto(cbUF->currentText()));
    poe("EMAIL1", texto(edtEmail->text()));
    poe("WHATSAPP", texto(digitos(edtWhatsapp->text())));
    poe("FONE1", texto(digitos(edtFone1->text())));
    poe("FONE2", texto(digitos(edtFone2->text())));
    poe("CELULAR1", texto(digitos(edtCelular1->text())));
    poe("CELULAR2", texto(digitos(edtCelular2->text())));
    poe("REGIME_TRIBUTARIO", texto(cbRegime->currentText()));
    // The number of the entry is stored, "0" to "2", not its caption.
    poe("ISENTO", QString::number(cbIsento->currentIndex()));
    poe("TIPO_RECEBIMENTO", texto(cbTipoRecebimento->currentText()));
    poe("CLI", flag(chkCli));
    poe("FUN", flag(chkFun));
    poe("FORN", flag(chkForn));
    poe("ATIVO", flag(chkAtivo));
    poe("CCF", flag(chkCcf));
    poe("ADM", flag(chkAdm));
    poe("PARC", flag(chkParc));
    poe("PAI", texto(edtPai->text()));
    poe("MAE", texto(edtMae->text()));
    poe("DT_NASC", leData(edtDtNasc));
    poe("ECIVIL", texto(cbECivil->currentText()));
    poe("SEXO", texto(cbSexo->currentText()));
    poe("SALARIO", leValor(edtSalario));
    poe("DT_ADMISSAO", leData(edtDtAdmissao));
    poe("DT_DEMISSAO", leData(edtDtDemissao));
    poe("LIMITE", leValor(edtLimite));
    poe("OBS", texto(edtObs->toPlainText()));
    poe("ATENDENTE", flag(chkAtendente));
    poe("TECNICO", flag(chkTecnico));
}

// Gives true when the caller may go on. Otherwise the operator has already seen the reason and the
// keyboard is back in the document box, so callers simply stop; the save, Tab and Enter all rely
// on this.
bool Ttela_cadastro_pessoa::confereDocumento()
{
    const QString documento = edtCnpj->text();
    // An empty document is not refused here: the required-field check of the save deals with it,
    // and Tab must be able to pass an empty box.
    if (CadastroPessoa::chaveDocumento(documento).isEmpty() || CadastroPessoa::documentoNulo(documento))
        return true;
    const QString motivo = CadastroPessoa::validaDocumentos(cbTipo->currentText(), documento, QString(), QString());
    if (motivo.isEmpty())
        return true;
    m_dialogos.showMessage(motivo);
    // The page comes first, since a box on a hidden page cannot take the keyboard.
    mostraPagina(0);
    edtCnpj->setFocus();
    return false;
}

// Runs from the cheapest check to the write: document, required boxes, confirmation, save. A
// result of false means that the form is still open.
bool Ttela_cadastro_pessoa::btnGravarClick()
{
    // The required boxes are all on the first page, checked only while shown.
    mostraPagina(0);
    // A wrong CPF or CNPJ first, with the keyboard back on it, before anything else is asked.
    if (m_pessoa.isEditing() && !confereDocumento())
        return false;
    if (!FuncoesForm::ValidarCamposObrigatorios(this))
        return false;
    // With no edit in progress there is nothing to save, and the form just closes as accepted.
    if (!m_pessoa.isEditing()) {
        accept();
        return true;
    }
    // confirmaGravacao and grava work on the row, not on the boxes, so the boxes must be written
    // into it before either is called.
    descarregaCampos();
    if (!m_cadastro.confirmaGravacao(m_pessoa, m_configuracoes.empresaAtual()))
        return false;
    // A failed save shows its reason and leaves the form open with the boxes and contacts in
    // place, so the operator can correct something and try again.
    try {
        m_cadastro.grava(m_pessoa, m_contatos);
    } catch (const std::exception &e) {
        m_dialogos.showMessage(QString::fromStdString(e.what()));
        return false;
    }
    accept();
    return true;
}

void Ttela_cadastro_pessoa::pesquisaCnpj()
{
    if (!CadastroPessoa::ehJuridica(cbTipo->currentText())) {
        m_dialogos.warning(DialogService::programTitle(), u"NÃO É POSSIVEL BUSCAR INFORMAÇÕES DE PESOAS FISICAS!"_s);
        return;
    }
    // Checked here too, although BuscaCNPJ checks again: this way the operator reads the
    // validator's own reason instead of the general text shown for a refused look-up.
    const QString motivo = ValidadorDocumento::validarCNPJ(edtCnpj->text());
    if (!motivo.isEmpty()) {
        m_dialogos.showMessage(motivo);
        return;
    }
    // Saves the typed boxes into the row, because carregaCampos at the end reloads them all and
    // would otherwise lose whatever the look-up does not supply.
    descarregaCampos();
    const QString icone = FuncoesForm::CaminhoIcone(u"erro.png"_s);
    try {
        m_cnpj.BuscaCNPJ(m_consultas, DocumentoConsulta::semPontuacao(edtCnpj->text()));
    } catch (const ErroConsulta &e) {
        // A network failure says so: the CNPJ may well be right.
        const bool semResposta = e.deRede() || e.tipo() == ErroConsulta::Tipo::Configuracao;
        m_dialogos.criarMensagem(u"AVISO"_s, semResposta ? e.mensagem() : kCnpjInvalido, icone, u"AVISO"_s);
        return;
    }
    // The service answered, but without a taxId. The row has not been touched by the look-up at
    // this point.
    if (m_cnpj.Cnpj.isEmpty()) {
        m_dialogos.showMessage(u"CNPJ NÃO ENCONTRADO!"_s);
        return;
    }
    // The company goes into the row first and reaches the boxes through the reload, so both show
    // the same values.
    m_cadastro.aplicaEmpresa(m_pessoa, m_cnpj);
    carregaCampos();
}

void Ttela_cadastro_pessoa::pesquisaCep()
{
    // As in pesquisaCnpj, typed values must be in the row before the reload below.
    descarregaCampos();
    QList<TNexoCEP::Endereco> enderecos;
    try {
        enderecos = TNexoCEP::BuscarPorCEP(m_consultas, edtCep->text());
    } catch (const ErroConsulta &e) {
        // A service that does not know the CEP answers 404: no address, as an unknown CEP.
        if (e.tipo() != ErroConsulta::Tipo::NaoEncontrado || e.status() != 404) {
            m_dialogos.showMessage(e.mensagem());
            return;
        }
    }
    if (enderecos.isEmpty()) {
        m_dialogos.showMessage(u"Nenhum Endereço encontrado"_s);
        return;
    }
    // Only the first address is used. The keyboard then goes to the street, where the operator can
    // complete what was found.
    m_cadastro.aplicaEndereco(m_pessoa, enderecos.first());
    carregaCampos();
    edtEndereco->setFocus();
}

void Ttela_cadastro_pessoa::novoContato()
{
    ContatoPessoa c;
    c.dataHora = Clock::now();
    c.usuario = m_usuario;
    c.empresa = m_dados.codigoEmpresa();
    // Placed first so that it lands in grid row 0, which is selected below; the partition in
    // mostraContatos keeps the order of the visible contacts.
    m_contatos.prepend(c);
    mostraContatos();
    mostraPagina(2);
    gridContatos->setCurrentCell(0, 0);
    edtDataRetorno->setFocus();
}

void Ttela_cadastro_pessoa::excluiContato()
{
    if (m_contatoAtual < 0 || m_contatoAtual >= m_contatos.size())
        return;
    // A codigo above 0 belongs to a contact already stored, which is only marked so that the save
    // still knows of it. One added in this session has nothing stored and leaves the list at once.
    if (m_contatos[m_contatoAtual].codigo > 0)
        m_contatos[m_contatoAtual].apagado = true;
    else
        m_contatos.removeAt(m_contatoAtual);
    mostraContatos();
}

void Ttela_cadastro_pessoa::contatoEditado()
{
    // Besides loading, this stops edits with no contact selected, when the index would fall
    // outside the list.
    if (m_carregando || m_contatoAtual < 0 || m_contatoAtual >= m_contatos.size())
        return;
    ContatoPessoa &c = m_contatos[m_contatoAtual];
    // Runs at each keystroke, so a date still being typed is invalid for a while and the grid cell
    // below stays blank until it is complete.
    c.dataRetorno = QDate::fromString(edtDataRetorno->text(), u"dd/MM/yyyy"_s);
    c.titulo = edtTitulo->text();
    c.motivo = edtMotivo->toPlainText();
    c.alterado = true;
    if (auto *item = gridContatos->item(m_contatoAtual, 1))
        item->setText(c.dataRetorno.isValid() ? c.dataRetorno.toString(u"dd/MM/yyyy"_s) : QString());
}

void Ttela_cadastro_pessoa::mostraContatos()
{
    m_carregando = true;
    // Deleted contacts stay in the list until the save, out of sight at its end.
    std::stable_partition(m_contatos.begin(), m_contatos.end(), [](const ContatoPessoa &c) { return !c.apagado; });
    int visiveis = 0;
    for (const ContatoPessoa &c : m_contatos)
        visiveis += c.apagado ? 0 : 1;
    gridContatos->setRowCount(visiveis);
    // The name comes from the box, not from the row, and is the same in all rows; a name changed
    // later appears when the list is next filled.
    const QString nome = edtRazao->text();
    for (int i = 0; i < visiveis; ++i) {
        const ContatoPessoa &c = m_contatos.at(i);
        gridContatos->setItem(i, 0, new QTableWidgetItem(c.dataHora.toString(u"dd/MM/yyyy hh:mm"_s)));
        gridContatos->setItem(i, 1, new QTableWidgetItem(c.dataRetorno.isValid() ? c.dataRetorno.toString(u"dd/MM/yyyy"_s) : QString()));
        gridContatos->setItem(i, 2, new QTableWidgetItem(nome));
    }
    m_carregando = false;
    // The old index may now point to another contact or past the end, so it is dropped before row
    // 0 is selected and the selection handler sets it anew.
    m_contatoAtual = -1;
    gridContatos->setCurrentCell(visiveis > 0 ? 0 : -1, 0);
    // With an empty grid the current cell may not change, and the selection handler would then not
    // run; the boxes are therefore disabled here.
    if (visiveis == 0)
        for (QWidget *w : std::initializer_list<QWidget *>{edtDataRetorno, edtTitulo, edtMotivo})
            w->setEnabled(false);
}

void Ttela_cadastro_pessoa::carregaFinanceiro()
{
    // Only a person already written has receivables.
    if (m_pessoa.state() == DatasetState::Insert) {
        // A new person gets a summary from the credit limit alone, with nothing bought, and no
        // query is opened.
        mostraResumo(ResumoCredito{m_pessoa.field(u"LIMITE"_s).asDecimal(), Decimal(0)});
        return;
    }
    // A tab bar without a current tab reports -1; qMax turns that into the first filter.
    const auto filtro = static_cast<CadastroPessoa::FiltroFinanceiro>(qMax(0, tabFinanceiro->currentIndex()));
    m_cadastro.abreFinanceiro(m_receber, m_pessoa.field(u"CODIGO"_s).asInteger(), filtro);
    // The model is built once and stays attached to m_receber, which later tab changes merely
    // reopen. The day used for the overdue colour is taken at this moment.
    if (!m_modeloReceber) {
        m_modeloReceber = std::make_unique<ModeloReceberPessoa>(m_receber, Clock::today());
        m_modeloReceber->addColumn(u"DOC"_s, u"Doc."_s);
        m_modeloReceber->addColumn(u"DATA"_s, u"Data"_s);
        m_modeloReceber->addColumn(u"DTVENCIMENTO"_s, u"Dta. Vcto"_s);
        m_modeloReceber->addColumn(u"HISTORICO"_s, u"Historico"_s);
        m_modeloReceber->addColumn(u"DATA_RECEBIMENTO"_s, u"Dta. Rec"_s);
        m_modeloReceber->addMoneyColumn(u"VALOR"_s, u"Vlr. Fatura"_s);
        m_modeloReceber->addMoneyColumn(u"VRECEBIDO"_s, u"Vlr. Rec."_s);
        m_modeloReceber->addMoneyColumn(u"VL_RESTANTE"_s, u"Vlr. Rest."_s);
        m_modeloReceber->setReadOnly(true);
        gridReceber->setModel(m_modeloReceber.get());
    }
    // Computed from the receivables just opened, so it must follow abreFinanceiro.
    mostraResumo(CadastroPessoa::resumo(m_receber, m_pessoa.field(u"LIMITE"_s).asDecimal()));
}

void Ttela_cadastro_pessoa::mostraResumo(const ResumoCredito &r)
{
    lblCredito->setText(r.textoCredito());
    lblComprado->setText(r.textoComprado());
    lblSaldo->setText(r.textoSaldo());
    lblSaldo->setStyleSheet(r.saldoPositivo() ? u"color: navy"_s : u"color: red"_s);
}

void Ttela_cadastro_pessoa::carregaFoto(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    // Decoded only as a test: the row receives the bytes of the file unchanged, in their own
    // format, and a file that Qt cannot read as an image never replaces the present photo.
    if (QImage::fromData(bytes).isNull()) {
        m_dialogos.showMessage(u"O arquivo escolhido não é uma imagem."_s);
        return;
    }
    m_pessoa.field(u"FOTO"_s).setValue(QVariant(bytes));
    mostraFoto();
}

void Ttela_cadastro_pessoa::mostraFoto()
{
    const QByteArray bytes = m_pessoa.field(u"FOTO"_s).value().toByteArray();
    // Stays a null pixmap when there is no photo, which clears the label of the previous one.
    QPixmap imagem;
    if (!bytes.isEmpty())
        imagem.loadFromData(bytes);
    imgFoto->setPixmap(imagem);
}

// Sees the keys before the focused control does. A result of true uses the key up, false lets the
// control handle it as usual.
bool Ttela_cadastro_pessoa::teclas(QWidget *alvo, QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        btnGravarClick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_F2:
        // F2 depends on the box that has the keyboard: the company look-up in the document box,
        // the address look-up in the CEP box, and no action of the form elsewhere.
        if (alvo == edtCnpj) {
            pesquisaCnpj();
            return true;
        }
        if (alvo == edtCep) {
            pesquisaCep();
            return true;
        }
        return false;
    case Qt::Key_Tab:
        // A wrong CPF or CNPJ is refused as its box is left forwards (Shift+Tab may still go
        // back to change the type).
        return alvo == edtCnpj && e->modifiers() == Qt::NoModifier && !confereDocumento();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter obeys the same rule as Tab, so a wrong document cannot be passed with either key.
        if (alvo == edtCnpj && !confereDocumento())
            return true;
        // Enter moves on; the memos keep theirs (a new line). The city list moves on too: with
        // its list open the key goes to the list, which chooses.
        if (qobject_cast<QPlainTextEdit *>(alvo))
            return false;
        return KeyPreview::enterAsTab(this, alvo, e);
    default:
        return false;
    }
}

void Ttela_cadastro_pessoa::reject()
{
    // Esc, the cancel button and closing the window arrive here, the last because QDialog turns a
    // close into reject. Answering no returns before anything is discarded, and the form stays
    // open.
    if (!m_dialogos.question(u"Confirmação"_s, u"Tem Certeza de que deseja sair da tela?"_s))
        return;
    cancelaPessoa();
    QDialog::reject();
}

// Called by reject and again by the destructor. The second call finds no edit in progress and an
// empty list, so it changes nothing.
void Ttela_cadastro_pessoa::cancelaPessoa()
{
    if (m_pessoa.isEditing())
        m_pessoa.cancel();
    m_contatos.clear();
}

}  // namespace kivo
