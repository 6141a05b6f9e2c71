#pragma once

#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class QObject;

namespace kivo {

class NotaFiscal;
class TNexoNFe;

// The component's batch of notes, in order.
class TNotasFiscais {
public:
    // Raises ENexoNFeException "AOwner deve ser do tipo TNexoNFe" for any other owner.
    explicit TNotasFiscais(QObject *AOwner);
    ~TNotasFiscais();
    TNotasFiscais(const TNotasFiscais &) = delete;
    TNotasFiscais &operator=(const TNotasFiscais &) = delete;

    TNexoNFe &NexoNFe() const { return *m_nexoNFe; }

    int Count() const { return int(m_notas.size()); }
    bool isEmpty() const { return m_notas.empty(); }
    NotaFiscal &Items(int Index) const { return *m_notas.at(std::size_t(Index)); }
    NotaFiscal &operator[](int Index) const { return Items(Index); }
    NotaFiscal &Add();
    NotaFiscal &Insert(int Index);
    void Clear();

    void GerarNFe();
    void Assinar();
    void Validar();
    bool VerificarAssinatura(QString &Erros);
    // Every note's business rules; the distinct failure texts, each followed by CR LF.
    bool ValidarRegrasdeNegocios(QString &Erros);

    void Imprimir();
    void ImprimirCancelado();
    void ImprimirResumido();
    void ImprimirPDF();
    void ImprimirPDF(QIODevice &AStream);
    void ImprimirResumidoPDF();
    void ImprimirResumidoPDF(QIODevice &AStream);

    // Adds the notes held in the text: bare NFe elements or processed documents one after the other.
    // True when the batch holds a note afterwards.
    bool LoadFromString(const QString &AXMLString, bool AGerarNFe = false);
    bool LoadFromFile(const QString &CaminhoArquivo, bool AGerarNFe = false);
    bool LoadFromStream(QIODevice &AStream, bool AGerarNFe = false);
    // Saves each note. With a file name and a single note, the note goes under that name; with several
    // notes each goes under its own key in the folder of the name, so none overwrites another.
    bool GravarXML(const QString &APathNomeArquivo = QString());
    // One TXT file for the whole batch, headed "NOTA FISCAL|<count>"; by default NFe.TXT in the
    // settings' save folder. An empty batch writes nothing.
    bool GravarTXT(const QString &APathNomeArquivo = QString());
    // Adds a note read from INI text; true when the batch holds a note afterwards.
    bool LoadFromIni(const QString &AIniString);
    // The INI form of the first note; empty for an empty batch.
    QString GerarIni();

private:
    TNexoNFe *m_nexoNFe;
    std::vector<std::unique_ptr<NotaFiscal>> m_notas;
};

}  // namespace kivo
