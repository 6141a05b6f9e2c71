/*
 * Checks an XML document class from both ends: text, bytes, files and streams go in through the
 * Load methods, and the resulting tree is read, edited and written back as text for comparison.
 * Most cases compare whole serialized strings, so a change in escaping, indentation or namespace
 * output shows up at once. Error cases go through a helper that turns the thrown exception into
 * its message, which makes the exact wording part of the contract. The last test uses a listening
 * socket and a file on disk to show that entities in a DTD reach neither the network nor the file
 * system.
 */
#include "dfe/xml/ENexoXmlException.h"
#include "dfe/xml/TNexoXmlAttribute.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNamespace.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "platform/money/ConversionError.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// Names come back in document order and as written, prefix included. Text nodes are not filtered
// out, so the helper suits trees without whitespace between the elements.
QStringList nomes(const TNexoXMLNodeList &lista)
{
    QStringList resultado;
    for (TNexoXmlNode *no : lista)
        resultado.append(no->Name());
    return resultado;
}

// Runs the action and returns the message of the ENexoXmlException it raises, or "(nada)" when it
// raises nothing, so a missing error fails the comparison instead of passing unseen. Exceptions of
// other types go through to the test framework.
QString mensagemDoErroDoc(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const ENexoXmlException &erro) {
        return erro.mensagem();
    }
    return u"(nada)"_s;
}

// A TCP port on 127.0.0.1 that only counts the connections made to it.
class PortaEscuta {
public:
    // The port in the address is left at zero, so the system picks a free one on bind; getsockname
    // then reads back which one it was. Parallel test runs therefore do not compete for a fixed
    // port.
    PortaEscuta()
    {
        // Non-blocking, so an accept in conexoes() returns at once even if the pending connection
        // has vanished after poll reported it.
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        ::bind(m_socket, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco);
        ::listen(m_socket, 8);
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&endereco), &tamanho);
        m_porta = ntohs(endereco.sin_port);
    }
    ~PortaEscuta() { ::close(m_socket); }
    int porta() const { return m_porta; }
    // Empties the queue of pending connections and returns how many there were, so a second call
    // counts only what arrived since the first. The kernel completes connections to a listening
    // socket by itself, which is why they can be counted after the parser has finished and no
    // thread has to accept them meanwhile.
    int conexoes()
    {
        int total = 0;
        pollfd espera{m_socket, POLLIN, 0};
        // Each round waits up to 100 ms for one more connection; the count ends after the first
        // quiet interval, so a result of zero costs about that long.
        while (::poll(&espera, 1, 100) > 0) {
            const int cliente = ::accept(m_socket, nullptr, nullptr);
            if (cliente < 0)
                break;
            ::close(cliente);
            ++total;
        }
        return total;
    }

private:
    int m_socket = -1;
    int m_porta = 0;
};

}  // namespace

TEST(TNexoXmlDocument, CreateWithoutNameHasNoRootAndOnlyTheDeclaration)
{
    TNexoXmlDocument doc;
    // The root is a null pointer here, so callers must test it before use; writing the document
    // still works and gives the declaration with its line break.
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_EQ(doc.Xml(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s);
}

TEST(TNexoXmlDocument, CreateWithNamespaceDeclaresItAsDefaultOrPrefixed)
{
    TNexoXmlDocument padrao(u"NFe"_s, u"http://www.portalfiscal.inf.br/nfe"_s);
    ASSERT_NE(padrao.Root(), nullptr);
    EXPECT_EQ(padrao.Root()->OuterXml(), u"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>"_s);
    ASSERT_EQ(padrao.Root()->Namespaces().Count(), 1);
    // An empty prefix is what marks a namespace as the default one, written as plain xmlns.
    EXPECT_EQ(padrao.Root()->Namespaces().Items(0)->Prefixo(), QString());

    // The prefix is trimmed, " p " becoming "p". It is only declared on the root: the element
    // keeps the name raiz and is not turned into p:raiz.
    TNexoXmlDocument prefixado(u"raiz"_s, u"urn:x"_s, u" p "_s);
    EXPECT_EQ(prefixado.Root()->OuterXml(), u"<raiz xmlns:p=\"urn:x\"/>"_s);
}

TEST(TNexoXmlDocument, ParsedTreeListsEveryChildAndFindsByLocalName)
{
    TNexoXmlDocument compacto;
    compacto.LoadFromXml(u"<a><b>1</b><c/></a>"_s);
    EXPECT_EQ(nomes(compacto.Root()->Childrens()), (QStringList{u"b"_s, u"c"_s}));
    EXPECT_EQ(compacto.Root()->Childrens().Find(u"b"_s)->Content(), u"1"_s);

    TNexoXmlDocument indentado;
    indentado.LoadFromXml(u"<a>\n  <b>1</b>\n  <c/>\n</a>"_s);
    const TNexoXMLNodeList &filhos = indentado.Root()->Childrens();
    // Whitespace between elements is kept as text nodes: line break, b, line break, c, line break
    // makes five. Code that takes children by position must allow for this, while a search by name
    // works for both layouts.
    ASSERT_EQ(filhos.Count(), 5);
    EXPECT_EQ(filhos.Items(0)->NodeType(), TNexoXmlNodeType::ntText);
    EXPECT_EQ(filhos.Items(1)->NodeType(), TNexoXmlNodeType::ntElement);
    ASSERT_NE(filhos.FindAnyNs(u"c"_s), nullptr);
    EXPECT_EQ(filhos.FindAnyNs(u"c"_s)->Name(), u"c"_s);
}

TEST(TNexoXmlDocument, FindMatchesTheQualifiedNameAndFindAnyNsTheLocalName)
{
    TNexoXmlDocument doc;
    doc.LoadFromXml(u"<ret xmlns:ns2=\"urn:a\"><ns2:cStat>100</ns2:cStat><x/><ns2:cStat>101</ns2:cStat></ret>"_s);
    const TNexoXMLNodeList &filhos = doc.Root()->Childrens();
    // Find compares the whole name as written, so "cStat" does not match "ns2:cStat". Responses
    // whose prefix may vary need FindAnyNs, which compares only the part after the colon.
    EXPECT_EQ(filhos.Find(u"cStat"_s), nullptr);
    ASSERT_NE(filhos.FindAnyNs(u"cStat"_s), nullptr);
    EXPECT_EQ(filhos.FindAnyNs(u"cStat"_s)->Name(), u"ns2:cStat"_s);
    EXPECT_EQ(filhos.FindAnyNs(u"cStat"_s)->LocalName(), u"cStat"_s);
    EXPECT_EQ(filhos.Find(u"ns2:cStat"_s)->Content(), u"100"_s);
    // The x element between the two matches is skipped, and the matches keep document order: 100
    // first, then 101.
    EXPECT_EQ(filhos.FindAllAnyNs(u"cStat"_s).size(), 2);
    EXPECT_EQ(filhos.FindAllAnyNs(u"cStat"_s).at(1)->Content(), u"101"_s);
    EXPECT_TRUE(filhos.FindAll(u"cStat"_s).isEmpty());
    // A search without matches gives an empty list, whereas the single-result searches give a null
    // pointer.
    EXPECT_TRUE(filhos.FindAllAnyNs(u"nada"_s).isEmpty());
}

TEST(TNexoXmlDocument, ContentAppendsTextAndCDataAndEscapesOnce)
{
    TNexoXmlDocument doc(u"r"_s);
    TNexoXmlNode *x = doc.Root()->AddChild(u"x"_s);
    x->setContent(u"um"_s);
    // On a node, setContent adds to what is there instead of replacing it: "um" followed by "
    // dois" reads "um dois".
    x->setContent(u" dois"_s);
    EXPECT_EQ(x->Content(), u"um dois"_s);
    EXPECT_EQ(x->Childrens().Count(), 1);  // merged into one text node

    // Text a writer already escaped, and raw text, both reach the output escaped exactly once.
    TNexoXmlNode *escapado = doc.Root()->AddChild(u"e"_s);
    // Entities in the given text are decoded on the way in, so the tree holds "A & B <C> D's" and
    // the writer escapes it once. The apostrophe given as &#39; comes out plain because element
    // text does not need it escaped.
    escapado->setContent(u"A &amp; B &lt;C&gt; D&#39;s"_s);
    EXPECT_EQ(escapado->OuterXml(), u"<e>A &amp; B &lt;C&gt; D's</e>"_s);
    EXPECT_EQ(escapado->Content(), u"A & B <C> D's"_s);
    TNexoXmlNode *cru = doc.Root()->AddChild(u"c"_s);
    cru->setContent(u"A & B"_s);
    EXPECT_EQ(cru->OuterXml(), u"<c>A &amp; B</c>"_s);

    TNexoXmlNode *cdata = doc.Root()->AddChild(u"d"_s);
    // The CDATA markers are recognized and become a CDATA section, so the markup between them is
    // written unescaped.
    cdata->setContent(u"<![CDATA[<b>x & y</b>]]>"_s);
    EXPECT_EQ(cdata->OuterXml(), u"<d><![CDATA[<b>x & y</b>]]></d>"_s);
    TNexoXmlNode *palavra = doc.Root()->AddChild(u"p"_s);
    // The word CDATA anywhere in the text, even without the markers, is enough to get a CDATA
    // node, and Content() then reads back empty. Callers passing free text have to know this.
    palavra->setContent(u"texto com CDATA"_s);
    ASSERT_EQ(palavra->Childrens().Count(), 1);
    EXPECT_EQ(palavra->Childrens().Items(0)->NodeType(), TNexoXmlNodeType::ntCData);
    EXPECT_EQ(palavra->Content(), QString());

    // Accented text travels as UTF-8.
    TNexoXmlNode *acento = doc.Root()->AddChild(u"a"_s);
    acento->setContent(u"Ação"_s);
    EXPECT_EQ(acento->OuterXml(), u"<a>Ação</a>"_s);
}

TEST(TNexoXmlDocument, ImportXmlAppendsTheElementsAndIgnoresText)
{
    TNexoXmlDocument doc(u"r"_s);
    // The input is a fragment with two top-level elements and loose text. The elements are
    // appended with their subtrees and attributes; the trailing "text" leaves no node behind.
    doc.Root()->ImportXml(u"<x/><y a=\"1\"><z>t</z></y>text"_s);
    EXPECT_EQ(nomes(doc.Root()->Childrens()), (QStringList{u"x"_s, u"y"_s}));
    EXPECT_EQ(doc.Root()->Childrens().Items(1)->Childrens().Items(0)->Content(), u"t"_s);
    EXPECT_EQ(doc.Root()->InnerXml(), u"<x/><y a=\"1\"><z>t</z></y>"_s);
    // Empty input is accepted and changes nothing, unlike LoadFromXml, which raises on an empty
    // string.
    doc.Root()->ImportXml(QString());
    EXPECT_EQ(doc.Root()->Childrens().Count(), 2);
    EXPECT_THROW(doc.Root()->ImportXml(u"<x>"_s), ENexoXmlException);
}

TEST(TNexoXmlDocument, GetNextWalksTheListsAndStartsOver)
{
    TNexoXmlDocument doc;
    doc.LoadFromXml(u"<r a=\"1\" b=\"2\" xmlns:p=\"urn:p\"><x/><y/></r>"_s);
    TNexoXmlNode *raiz = doc.Root();
    // The pointer is the cursor of the walk: null asks for the first item, and any other value
    // asks for the one after it.
    TNexoXmlNode *no = nullptr;
    EXPECT_TRUE(raiz->GetNextChild(no));
    EXPECT_EQ(no->Name(), u"x"_s);
    EXPECT_TRUE(raiz->GetNextChild(no));
    EXPECT_EQ(no->Name(), u"y"_s);
    EXPECT_FALSE(raiz->GetNextChild(no));
    // Reaching the end sets the cursor back to null, so the next call starts over at x. A loop can
    // therefore reuse the same variable without resetting it.
    EXPECT_EQ(no, nullptr);
    EXPECT_TRUE(raiz->GetNextChild(no));
    EXPECT_EQ(no->Name(), u"x"_s);

    TNexoXmlAttribute *atributo = nullptr;
    QStringList atributos;
    while (raiz->GetNextAttribute(atributo))
        atributos.append(atributo->Name() + u'=' + atributo->Content());
    // The xmlns:p declaration is not listed among the attributes; it is reached only through the
    // namespace walk below.
    EXPECT_EQ(atributos, (QStringList{u"a=1"_s, u"b=2"_s}));
    TNexoXmlNamespace *ns = nullptr;
    EXPECT_TRUE(raiz->GetNextNamespace(ns));
    EXPECT_EQ(ns->Prefixo() + u'=' + ns->Content(), u"p=urn:p"_s);
    EXPECT_FALSE(raiz->GetNextNamespace(ns));
}

TEST(TNexoXmlDocument, MalformedTextRaisesAndKeepsTheFormerDocument)
{
    TNexoXmlDocument doc;
    doc.LoadFromXml(u"<a><b>1</b></a>"_s);
    // Text and root pointer are both remembered, because equal text alone would not reveal a tree
    // that was rebuilt.
    const QString antes = doc.Xml();
    TNexoXmlNode *raiz = doc.Root();
    const QString mensagem = mensagemDoErroDoc([&] { doc.LoadFromXml(u"<a><b></a>"_s); });
    // libxml2's own words, naming the line.
    EXPECT_TRUE(mensagem.contains(u"line 1"_s)) << mensagem.toStdString();
    // The same pointer proves that the old tree is replaced only after a successful parse, so
    // nodes a caller holds survive a failed load.
    EXPECT_EQ(doc.Root(), raiz);
    EXPECT_EQ(doc.Xml(), antes);
    EXPECT_THROW(doc.LoadFromXml(QString()), ENexoXmlException);
    EXPECT_THROW(doc.LoadFromXml(u"texto"_s), ENexoXmlException);
    EXPECT_EQ(doc.Xml(), antes);
}

TEST(TNexoXmlDocument, LoadsBytesInTheirDeclaredEncodingAndSavesUtf8)
{
    TNexoXmlDocument doc;
    // Bytes are decoded by their own declaration: E7 and E3 are ç and ã in ISO-8859-1, and each
    // becomes two bytes, C3 A7 and C3 A3, in the UTF-8 output.
    doc.LoadFromBytes(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>A\xe7\xe3o</a>"));
    EXPECT_EQ(doc.Root()->Content(), u"Ação"_s);
    doc.SaveOptions = xsoNoDecl;
    EXPECT_EQ(doc.XmlUtf8(), QByteArray("<a>A\xc3\xa7\xc3\xa3o</a>\n"));

    // A Unicode text is taken as it is, whatever encoding it declares.
    doc.LoadFromXml(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Ação</a>"_s);
    EXPECT_EQ(doc.Root()->Content(), u"Ação"_s);

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"x.xml"_s);
    // The option set above still applies, so the file carries no declaration. Reading it back
    // works because XML without one is taken as UTF-8, which is what was written.
    doc.SaveToFile(arquivo);
    TNexoXmlDocument lido;
    lido.LoadFromFile(arquivo);
    EXPECT_EQ(lido.Root()->Content(), u"Ação"_s);
    QBuffer memoria;
    memoria.open(QIODevice::ReadWrite);
    doc.SaveToStream(memoria);
    // Writing leaves the buffer positioned at its end; without going back to the start the load
    // would find nothing to read.
    memoria.seek(0);
    lido.LoadFromStream(memoria);
    EXPECT_EQ(lido.Root()->Name(), u"a"_s);
    EXPECT_THROW(lido.LoadFromFile(pasta.filePath(u"nada.xml"_s)), ENexoXmlException);
}

TEST(TNexoXmlDocument, SaveOptionsDecideIndentationDeclarationAndEmptyTags)
{
    TNexoXmlDocument doc(u"r"_s);
    doc.Root()->AddChild(u"v"_s);
    doc.Root()->AddChild(u"t"_s)->setContent(u"x"_s);
    EXPECT_EQ(doc.Xml(), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <v/>\n  <t>x</t>\n</r>\n"_s);
    // The assignment replaces the default options instead of adding to them, so the indentation
    // disappears along with the declaration, and the empty v is written as an open and close pair.
    doc.SaveOptions = xsoNoDecl | xsoNoEmpty;
    EXPECT_EQ(doc.Xml(), u"<r><v></v><t>x</t></r>\n"_s);
}

TEST(TNexoXmlDocument, RootReplacementAndRemovalFreeTheirSubtrees)
{
    TNexoXmlDocument doc(u"velho"_s);
    doc.Root()->AddChild(u"filho"_s);
    // CreateElement gives a detached node owned by the caller; setRoot takes it over, and the
    // former root goes with its child.
    doc.setRoot(doc.CreateElement(u"novo"_s));
    EXPECT_EQ(doc.Root()->Name(), u"novo"_s);
    doc.Root()->AddChild(u"a"_s);
    TNexoXmlNode *b = doc.Root()->AddChild(u"b"_s);
    doc.Root()->AddChild(u"c"_s);
    doc.Root()->Childrens().Remove(b);
    EXPECT_EQ(nomes(doc.Root()->Childrens()), (QStringList{u"a"_s, u"c"_s}));
    EXPECT_EQ(doc.Root()->InnerXml(), u"<a/><c/>"_s);

    TNexoXmlDocument outro(u"o"_s);
    // Membership is checked by node, so an element of another document is refused with an error
    // instead of being unlinked from the wrong tree.
    EXPECT_EQ(mensagemDoErroDoc([&] { doc.Root()->Childrens().Remove(outro.Root()); }), u"Item não se encontra na lista."_s);

    // A node made in another document moves with its subtree.
    std::unique_ptr<TNexoXmlNode> estrangeiro = outro.CreateElement(u"e"_s);
    estrangeiro->AddChild(u"f"_s)->setContent(u"1"_s);
    // Ownership passes to the tree, and the returned raw pointer is the one to go on using, since
    // the unique_ptr is empty after the move.
    TNexoXmlNode *movido = doc.Root()->AppendChild(std::move(estrangeiro));
    EXPECT_EQ(movido->Document(), &doc);
    // The owning document is updated for the descendants too, not just for the node that was
    // moved; a child still pointing to the other document would dangle once that one is destroyed.
    EXPECT_EQ(movido->Childrens().Items(0)->Document(), &doc);
    EXPECT_EQ(doc.Root()->InnerXml(), u"<a/><c/><e><f>1</f></e>"_s);
    EXPECT_EQ(doc.Root()->AppendChild(nullptr), nullptr);

    doc.Clear();
    EXPECT_EQ(doc.Root(), nullptr);
}

TEST(TNexoXmlDocument, NamesAttributesAndNamespacesKeepTheirRules)
{
    TNexoXmlDocument doc(u"r"_s);
    TNexoXmlNode *raiz = doc.Root();
    EXPECT_EQ(mensagemDoErroDoc([&] { raiz->setName(QString()); }), u"O nome do nó não pode ser vazio."_s);
    // Both arguments are null, yet the message names the document, so that check comes first; the
    // next case passes a document to reach the node check.
    EXPECT_EQ(mensagemDoErroDoc([&] { TNexoXmlNode(nullptr, nullptr); }), u"XmlDocument não pode ser nulo."_s);
    EXPECT_EQ(mensagemDoErroDoc([&] { TNexoXmlNode(&doc, nullptr); }), u"XmlNode não pode ser nulo."_s);
    raiz->setName(u"raiz"_s);
    EXPECT_EQ(raiz->Name(), u"raiz"_s);

    TNexoXmlAttribute *versao = raiz->SetAttribute(u"versao"_s, u"1.00"_s);
    // Setting an existing name updates that attribute and returns the same object, so pointers
    // held by callers stay valid and no duplicate arises. The lookup is case-sensitive: "Versao"
    // finds nothing.
    EXPECT_EQ(raiz->SetAttribute(u"versao"_s, u"4.00"_s), versao);
    EXPECT_EQ(raiz->Attributes().Count(), 1);
    EXPECT_EQ(raiz->Attributes().GetItem(u"versao"_s)->Content(), u"4.00"_s);
    EXPECT_EQ(raiz->Attributes().GetItem(u"Versao"_s), nullptr);
    versao->setName(u"Id"_s);
    // On an attribute setContent replaces the value, unlike on a node. The quote is escaped on
    // output because attribute values are written between double quotes.
    versao->setContent(u"a\"b"_s);
    EXPECT_EQ(raiz->OuterXml(), u"<raiz Id=\"a&quot;b\"/>"_s);
    EXPECT_EQ(mensagemDoErroDoc([&] { versao->setName(QString()); }), u"O nome do atributo não pode ser vazio."_s);
    EXPECT_EQ(mensagemDoErroDoc([&] { raiz->SetAttribute(QString(), u"x"_s); }), u"O nome do atributo não pode ser vazio."_s);
    raiz->Attributes().Remove(versao);
    EXPECT_EQ(raiz->OuterXml(), u"<raiz/>"_s);

    // A URI made only of blanks counts as empty.
    EXPECT_EQ(mensagemDoErroDoc([&] { raiz->SetNamespace(u"  "_s); }), u"Erro Namespace não pode ser vazio ou nulo"_s);
    raiz->SetNamespace(u"urn:a"_s, u"p"_s);
    // One element cannot declare the same prefix twice, even for a different URI.
    EXPECT_EQ(mensagemDoErroDoc([&] { raiz->SetNamespace(u"urn:b"_s, u"p"_s); }), u"Erro ao adicionar namespace"_s);
    TNexoXmlNamespace *padrao = raiz->Namespaces().Add(u"urn:d"_s);
    EXPECT_EQ(raiz->Namespaces().Count(), 2);
    // Renaming is held to the same rule as adding. The refused change leaves the namespace as the
    // default one, as the output below shows.
    EXPECT_EQ(mensagemDoErroDoc([&] { padrao->setPrefixo(u"p"_s); }), u"Erro ao adicionar namespace"_s);
    padrao->setContent(u"urn:e"_s);
    EXPECT_EQ(raiz->OuterXml(), u"<raiz xmlns:p=\"urn:a\" xmlns=\"urn:e\"/>"_s);
    raiz->Namespaces().Remove(padrao);
    EXPECT_EQ(raiz->OuterXml(), u"<raiz xmlns:p=\"urn:a\"/>"_s);
}

TEST(TNexoXmlDocument, ParsedNamespaceChangesFollowTheElements)
{
    TNexoXmlDocument doc;
    doc.LoadFromXml(u"<p:r xmlns:p=\"urn:a\"><p:x p:at=\"1\"/></p:r>"_s);
    TNexoXmlNamespace *ns = doc.Root()->Namespaces().Items(0);
    // Elements and attributes follow the declaration instead of holding their own copy of the
    // prefix: changing p to q on the root also changes x and its attribute at.
    ns->setPrefixo(u"q"_s);
    EXPECT_EQ(doc.Root()->Name(), u"q:r"_s);
    EXPECT_EQ(doc.Root()->OuterXml(), u"<q:r xmlns:q=\"urn:a\"><q:x q:at=\"1\"/></q:r>"_s);
    // Removing the declaration strips the prefix from the root and its descendants, so no name is
    // left with an undeclared prefix.
    doc.Root()->Namespaces().Remove(ns);
    EXPECT_EQ(doc.Root()->Name(), u"r"_s);
    EXPECT_EQ(doc.Root()->OuterXml(), u"<r><x at=\"1\"/></r>"_s);
}

TEST(TNexoXmlDocument, TypedReadersConvertOrRaiseTheConversionError)
{
    TNexoXmlDocument doc;
    doc.LoadFromXml(u"<r><i> 42 </i><d>1234.5</d><b>1.234,5</b><t>2025-01-15</t><h>10:30:00</h><x>abc</x></r>"_s);
    const TNexoXMLNodeList &f = doc.Root()->Childrens();
    // Surrounding blanks are ignored, " 42 " giving 42.
    EXPECT_EQ(f.Find(u"i"_s)->AsInteger(), 42);
    EXPECT_DOUBLE_EQ(f.Find(u"d"_s)->AsDouble(), 1234.5);
    // Both notations give 1234.5: a lone point is the decimal separator, while in "1.234,5" the
    // point groups thousands and the comma separates decimals.
    EXPECT_DOUBLE_EQ(f.Find(u"b"_s)->AsDouble(), 1234.5);
    EXPECT_EQ(f.Find(u"t"_s)->AsDate(u"yyyy-MM-dd"_s), QDate(2025, 1, 15));
    EXPECT_EQ(f.Find(u"h"_s)->AsTime(u"HH:mm:ss"_s), QTime(10, 30));
    EXPECT_EQ(f.Find(u"x"_s)->AsString(), u"abc"_s);
    // Text that is not a number raises an error instead of giving zero, so a bad field cannot pass
    // for a real value.
    EXPECT_THROW(f.Find(u"x"_s)->AsInteger(), ConversionError);
    EXPECT_THROW(f.Find(u"x"_s)->AsDouble(), ConversionError);
    EXPECT_THROW(f.Find(u"x"_s)->AsDateTime(u"yyyy-MM-ddTHH:mm:ss"_s), ConversionError);
}

// Outside XML with a DTD is parsed, but nothing it declares is fetched or expanded.
TEST(TNexoXmlDocument, DtdEntitiesAreNeitherFetchedNorExpanded)
{
    QTemporaryDir pasta;
    const QString segredo = pasta.filePath(u"segredo.txt"_s);
    {
        // The block closes the file before the parse, so its contents are on disk and a fetch
        // would really find them.
        QFile arquivo(segredo);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("SEGREDO-DO-DISCO");
    }
    PortaEscuta rede;
    const QString endereco = u"http://127.0.0.1:"_s + QString::number(rede.porta());

    // Three outside sources are offered at once: an external DTD and an entity over HTTP, and an
    // entity on the local disk. Any of them being followed would show as a connection or as the
    // marker text.
    const QString externo = u"<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \""_s + endereco + u"/r.dtd\" [\n"_s
                          + u"<!ENTITY arq SYSTEM \"file://"_s + segredo + u"\">\n"_s
                          + u"<!ENTITY web SYSTEM \""_s + endereco + u"/e\">\n]>\n"_s
                          + u"<r><a>&arq;</a><b>&web;</b><c>fim</c></r>"_s;
    TNexoXmlDocument doc;
    doc.LoadFromXml(externo);
    // An unexpanded reference contributes no text, so the field reads empty, while parsing goes on
    // and c after it is read normally.
    EXPECT_EQ(doc.Root()->Childrens().FindAnyNs(u"a"_s)->Content(), QString());
    EXPECT_EQ(doc.Root()->Childrens().FindAnyNs(u"c"_s)->Content(), u"fim"_s);
    EXPECT_FALSE(doc.Xml().contains(u"SEGREDO"_s));
    EXPECT_FALSE(doc.Root()->Content().contains(u"SEGREDO"_s));
    EXPECT_EQ(rede.conexoes(), 0);

    // The same through a file on disk.
    const QString caminho = pasta.filePath(u"externo.xml"_s);
    {
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(externo.toUtf8());
    }
    TNexoXmlDocument deArquivo;
    deArquivo.LoadFromFile(caminho);
    EXPECT_FALSE(deArquivo.Xml().contains(u"SEGREDO"_s));
    EXPECT_EQ(rede.conexoes(), 0);

    // Billion laughs, in content and in an attribute: either refused or kept as references, quickly.
    QString risos = u"<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY l0 \"ha\">\n"_s;
    // Each level refers ten times to the one below: l1 stands for 10 copies of "ha", l2 for 100,
    // and l9 for a thousand million, about two thousand million characters from a source of under
    // 600.
    for (int i = 1; i <= 9; ++i) {
        risos += u"<!ENTITY l"_s + QString::number(i) + u" \""_s;
        for (int j = 0; j < 10; ++j)
            risos += u"&l"_s + QString::number(i - 1) + u';';
        risos += u"\">\n"_s;
    }
    risos += u"]>\n<r x=\"&l9;\"><a>&l9;</a></r>"_s;
    QElapsedTimer relogio;
    relogio.start();
    TNexoXmlDocument bomba;
    // Whether the parser rejects such a document is left open. If it loads, the sizes must stay
    // near that of the source; if it raises, the error must carry a message.
    try {
        bomba.LoadFromXml(risos);
        EXPECT_LT(bomba.Root()->Content().size(), 100);
        EXPECT_LT(bomba.Root()->Attributes().GetItem(u"x"_s)->Content().size(), 100);
        EXPECT_LT(bomba.Xml().size(), 4000);
    } catch (const ENexoXmlException &erro) {
        EXPECT_FALSE(erro.mensagem().isEmpty());
    }
    EXPECT_LT(relogio.elapsed(), 5000);

    // A small internal entity stays a reference as well.
    TNexoXmlDocument interno;
    interno.LoadFromXml(u"<!DOCTYPE r [<!ENTITY e \"xyz\">]><r><a>&e;</a></r>"_s);
    EXPECT_EQ(interno.Root()->Content(), QString());
    // The reference is written back as it came, so loading and saving does not alter a document
    // that uses entities.
    EXPECT_TRUE(interno.Root()->OuterXml().contains(u"<a>&e;</a>"_s));
}
