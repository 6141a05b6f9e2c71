#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kivo {

class TNexoPosPrinter;

// Turns a text in the printer's tag language into the bytes of the printer's model.
// Tags the model does not support are dropped with their content; a text between
// angle brackets that is not a tag of the language is printed as it stands.
class PosTagDecoder {
public:
    explicit PosTagDecoder(const TNexoPosPrinter &impressora);

    QByteArray decodificar(const QString &texto, bool decodificarTags, bool codificarPagina);

    // Every tag of the language, as TagsNaoSuportadas() names them.
    static QStringList todasAsTags();
    // Stands for a "<" of a literal text (TNexoPosPrinter::TextoLiteral): it opens no tag and
    // prints as "<". A private-use character, which no text of a receipt holds otherwise.
    static constexpr QChar MenorLiteral{char16_t(0xE000)};

private:
    struct Tag;
    bool reconhecer(const QString &texto, qsizetype pos, Tag &tag) const;
    QByteArray aplicar(const Tag &tag, bool &terminouLinha);
    QByteArray texto(const QString &trecho) const;
    QByteArray qrCode(const QString &conteudo);
    QByteArray barras(const QString &conteudo, bool subconjuntoC) const;
    QByteArray imagem(const QString &arquivo) const;
    QByteArray regiao(const QString &parametros) const;
    int colunasAtuais() const;
    int numeroDaTag(const Tag &tag, int minimo, int maximo) const;

    const TNexoPosPrinter &m_impressora;
    bool m_codificarPagina = true;
    bool m_condensado = false;
    bool m_expandido = false;
    bool m_centroAberto = false;
    bool m_qrModeloEnviado = false;
    bool m_qrModuloEnviado = false;
    bool m_qrCorrecaoEnviada = false;
};

}  // namespace kivo
