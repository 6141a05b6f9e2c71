#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

// Generic code conversions: every coded field of a fiscal document is an enumeration in memory and a
// short text code in the XML, kept as two parallel tables (codes and ordinals) read in row order.

// Code to value: compared without regard to letter case, the last matching row wins. With no match
// ok is false and the value of the table's first row is returned.
int TextoParaEnumerado(bool &ok, const QString &texto, const QStringList &codigos, const QList<int> &valores);

// Value to code: the last matching row wins; a value in no row gives the empty text.
QString EnumeradoParaTexto(int valor, const QStringList &codigos, const QList<int> &valores);

// The text at the position of the value's ordinal (empty outside the table).
QString EnumeradoParaTextoPorIndice(int valor, const QStringList &textos);

// The two-letter abbreviation of an IBGE state code; empty for any other code (90 and 91 included).
QString CodigoUFParaSigla(int codigo);
// The IBGE code of a state abbreviation (exact, upper case); 0 for any other text, "EX" included.
int SiglaUFParaCodigo(const QString &sigla);

// Schemas of the documents returned by the distribution service.
enum class TSchemaDFe : quint8 {
    schresNFe,
    schresEvento,
    schprocNFe,
    schprocEventoNFe,
    schresCTe,
    schprocCTe,
    schprocCTeOS,
    schprocEventoCTe,
    schresMDFe,
    schprocMDFe,
    schprocEventoMDFe,
    schresBPe,
    schprocBPe,
    schprocEventoBPe,
    schprocGTVe,
};

// The schema of a returned document from its schema file name ("resNFe_v1.01.xsd");
// raises ENexoDFeException for a name that is no schema.
TSchemaDFe TextoParaSchemaDFe(const QString &nome);

}  // namespace kivo
