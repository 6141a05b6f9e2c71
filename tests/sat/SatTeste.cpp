/*
 * Gives the SAT tests a sale, an emulator environment and a configured driver. AmbienteSAT owns a
 * temporary folder and writes the emulator's INI there; the same folder takes the driver's log and
 * saved files. Its other calls open the emulator library by path and call its SatEmu_ functions
 * directly, beside the driver. This reaches the driver's own instance as long as the driver has
 * the library loaded, so initialise the driver before calling configurar.
 */
#include "SatTeste.h"

#include <QDirIterator>
#include <QFile>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace kivo::teste {

// The issuer's CNPJ is the one part that varies. The PIS and COFINS bases repeat 2 x 10.255 =
// 20.51, so a new quantity or price must change them too.
QString vendaFixture(const QString &cnpjEmitente)
{
    return u"<CFe><infCFe versaoDadosEnt=\"0.07\"><ide><CNPJ>16716114000172</CNPJ><signAC>"_s + QString::fromLatin1(assinaturaAC)
           + u"</signAC><numeroCaixa>001</numeroCaixa></ide><emit><CNPJ>"_s + cnpjEmitente
           + u"</CNPJ><IE>111111111111</IE><IM>123123</IM><cRegTribISSQN>1</cRegTribISSQN><indRatISSQN>N</indRatISSQN></emit>"
             "<dest><CPF>12345678909</CPF></dest><det nItem=\"1\"><prod><cProd>0001</cProd><xProd>Café torrado 500g</xProd>"
             "<NCM>09012100</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>10.255</vUnCom><indRegra>A</indRegra>"
             "</prod><imposto><ICMS><ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00></ICMS><PIS><PISAliq><CST>01</CST>"
             "<vBC>20.51</vBC><pPIS>0.0165</pPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>20.51</vBC>"
             "<pCOFINS>0.0760</pCOFINS></COFINSAliq></COFINS></imposto></det><total/><pgto><MP><cMP>01</cMP><vMP>50.00</vMP></MP>"
             "</pgto><infAdic/></infCFe></CFe>"_s;
}

AmbienteSAT::AmbienteSAT(const QStringList &extras)
{
    // The "-" writes the INI and stops before the library is opened.
    configurar(extras, u"-"_s);
}

AmbienteSAT::~AmbienteSAT() = default;

void AmbienteSAT::configurar(const QStringList &extras, const QString &biblioteca)
{
    // WriteOnly truncates the file, so extras from an earlier call are gone unless given again.
    QFile f(ini());
    f.open(QIODevice::WriteOnly);
    f.write("[SAT]\ncodigoAtivacao=" + codigoAtivacao + "\npastaEstado=" + m_dir.filePath(u"estado"_s).toUtf8() + "\n");
    QString secao;
    for (const QString &linha : extras) {
        // The extras follow the [SAT] keys and belong to that section until one of them opens
        // another.
        f.write(linha.toUtf8() + "\n");
    }
    // Closing flushes the text to disk before the emulator reads it.
    f.close();
    if (biblioteca == u"-")
        return;
    // For a library already loaded dlopen returns the same instance, and the dlclose below drops
    // only this extra reference.
    void *h = abrir(biblioteca);
    reinterpret_cast<void (*)(const char *)>(dlsym(h, "SatEmu_Configurar"))(ini().toUtf8().constData());
    reinterpret_cast<void (*)()>(dlsym(h, "SatEmu_Reset"))();
    dlclose(h);
}

void *AmbienteSAT::abrir(const QString &biblioteca) const
{
    const QString caminho = biblioteca.isEmpty() ? QStringLiteral(KIVO_SAT_EMULADOR) : biblioteca;
    // RTLD_LOCAL keeps the SatEmu_ names of one library from answering for another.
    return dlopen(caminho.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
}

QByteArray AmbienteSAT::ultimaChamada(const QString &biblioteca) const
{
    void *h = abrir(biblioteca);
    // Copied into a QByteArray before dlclose, since the pointer leads into the library's memory.
    const QByteArray r = reinterpret_cast<const char *(*)()>(dlsym(h, "SatEmu_UltimaChamada"))();
    dlclose(h);
    return r;
}

int AmbienteSAT::cargas(const QString &biblioteca) const
{
    void *h = abrir(biblioteca);
    const int r = reinterpret_cast<int (*)()>(dlsym(h, "SatEmu_Cargas"))();
    dlclose(h);
    return r;
}

QStringList AmbienteSAT::arquivosCom(const QByteArray &texto) const
{
    QStringList achados;
    QDirIterator it(m_dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        // The INI holds the activation code itself, so without this skip a search for it would
        // always find a file.
        if (arquivo.contains(u"/estado/"_s) || arquivo == ini())
            continue;  // the device's own memory and settings
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(texto))
            achados << arquivo;
    }
    return achados;
}

void prepararDriver(TNexoSAT &sat, const AmbienteSAT &ambiente, const QString &biblioteca)
{
    // A test that needs another model must set it after this call.
    sat.setModelo(TNexoSATModelo::satDinamico_cdecl);
    sat.setNomeDLL(biblioteca.isEmpty() ? QStringLiteral(KIVO_SAT_EMULADOR) : biblioteca);
    sat.ArqLOG = ambiente.log();
    sat.OnGetcodigoDeAtivacao = [](QByteArray &c) { c = codigoAtivacao; };
    sat.OnGetsignAC = [](QByteArray &c) { c = assinaturaAC; };
    sat.Config().ide_CNPJ = u"16716114000172"_s;
    sat.Config().emit_CNPJ = u"11111111111111"_s;
    sat.Config().setEhUTF8(true);
    TNexoSATConfigArquivos &arq = sat.ConfigArquivos();
    arq.SalvarCFe = arq.SalvarCFeCanc = arq.SalvarEnvio = true;
    arq.SepararPorCNPJ = arq.SepararPorAno = true;
    arq.setSepararPorMes(true);
    arq.setPastaCFeVenda(ambiente.pasta() + u"/Vendas"_s);
    arq.setPastaCFeCancelamento(ambiente.pasta() + u"/Cancelamentos"_s);
    arq.setPastaEnvio(ambiente.pasta() + u"/Enviado"_s);
}

}  // namespace kivo::teste
