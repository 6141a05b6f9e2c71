#include "nfe/transmission/TNexoDFeDANFeReport.h"

#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/TNexoNFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNexoDFeDANFeReport::TNexoDFeDANFeReport(QObject *AOwner) : TNexoDFeReport(AOwner) {}

TNexoDFeDANFeReport::~TNexoDFeDANFeReport()
{
    if (TNexoNFe *nexo = NexoNFe(); nexo != nullptr && nexo->DANFE() == this)
        nexo->m_danfe = nullptr;
}

TNexoNFe *TNexoDFeDANFeReport::NexoNFe() const { return static_cast<TNexoNFe *>(m_nexoNFe.data()); }

void TNexoDFeDANFeReport::setNexoNFe(TNexoNFe *valor)
{
    TNexoNFe *antigo = NexoNFe();
    if (antigo == valor)
        return;
    m_nexoNFe = valor;
    if (antigo != nullptr && antigo->DANFE() == this)
        antigo->setDANFE(nullptr);
    if (valor != nullptr && valor->DANFE() != this)
        valor->setDANFE(this);
}

void TNexoDFeDANFeReport::NaoImplementado(const QString &operacao) const
{
    throw ENexoNFeException(operacao + u" não implementado em: "_s + QString::fromLatin1(metaObject()->className()));
}

void TNexoDFeDANFeReport::ImprimirDANFE(TNFe *) { NaoImplementado(u"ImprimirDANFE"_s); }
void TNexoDFeDANFeReport::ImprimirDANFECancelado(TNFe *) { NaoImplementado(u"ImprimirDANFECancelado"_s); }
void TNexoDFeDANFeReport::ImprimirDANFEResumido(TNFe *) { NaoImplementado(u"ImprimirDANFEResumido"_s); }
void TNexoDFeDANFeReport::ImprimirDANFEPDF(TNFe *) { NaoImplementado(u"ImprimirDANFEPDF"_s); }
void TNexoDFeDANFeReport::ImprimirDANFEPDF(QIODevice &, TNFe *) { NaoImplementado(u"ImprimirDANFEPDF"_s); }
void TNexoDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe *) { NaoImplementado(u"ImprimirDANFEResumidoPDF"_s); }
void TNexoDFeDANFeReport::ImprimirDANFEResumidoPDF(QIODevice &, TNFe *)
{
    NaoImplementado(u"ImprimirDANFEResumidoPDF"_s);
}
void TNexoDFeDANFeReport::ImprimirEVENTO(TNFe *) { NaoImplementado(u"ImprimirEVENTO"_s); }
void TNexoDFeDANFeReport::ImprimirEVENTOPDF(TNFe *) { NaoImplementado(u"ImprimirEVENTOPDF"_s); }
void TNexoDFeDANFeReport::ImprimirINUTILIZACAO(TNFe *) { NaoImplementado(u"ImprimirINUTILIZACAO"_s); }
void TNexoDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe *) { NaoImplementado(u"ImprimirINUTILIZACAOPDF"_s); }

}  // namespace kivo
