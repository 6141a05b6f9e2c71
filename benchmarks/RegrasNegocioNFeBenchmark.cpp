// The business-rule checks over an NF-e of 500 items beside writing the same note's XML, in one run.
// The checks run before every sending, so they should cost less than the writing they follow: the
// ratio of the two medians is the figure to watch.

#include "FixturesNFe.h"

#include "dfe/conf/TTimeZoneConf.h"
#include "nfe/model/TNFeW.h"
#include "nfe/regras/RegrasNegocioNFe.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kivo;
using namespace kivo::teste;

constexpr int itens = 500;

// The model tests' NF-e with its first item (ICMS 00, IPI, PIS and COFINS) 500 times, its totals,
// billing and payment made up from them, written once so it holds its key.
TNFe &nota()
{
    static TNFe nfe = [] {
        TNFe n;
        PreencherNFe55(n);
        n.Emit.IE = QStringLiteral("110.042.490.114");
        n.Transp.veicTransp = TveicTransp();
        const TDetCollectionItem modelo = n.Det[0];
        n.Det.Clear();
        TICMSTot tot;
        for (int i = 1; i <= itens; ++i) {
            TDetCollectionItem &det = n.Det.New();
            det = modelo;
            det.Prod.nItem = i;
            tot.vBC += det.Imposto.ICMS.vBC;
            tot.vICMS += det.Imposto.ICMS.vICMS;
            tot.vProd += det.Prod.vProd;
            tot.vIPI += det.Imposto.IPI.vIPI;
            tot.vPIS += det.Imposto.PIS.vPIS;
            tot.vCOFINS += det.Imposto.COFINS.vCOFINS;
        }
        tot.vNF = tot.vProd + tot.vIPI;
        n.Total.ICMSTot = tot;
        n.Cobr.Fat.vOrig = tot.vNF;
        n.Cobr.Fat.vLiq = tot.vNF;
        n.Cobr.Dup.Clear();
        TDupCollectionItem &dup = n.Cobr.Dup.New();
        dup.nDup = QStringLiteral("001");
        dup.dVenc = n.Ide.dEmi.date().addDays(30);
        dup.vDup = tot.vNF;
        n.pag[0].vPag = tot.vNF;
        TNFeW escritor(n);
        escritor.GerarXml();
        return n;
    }();
    return nfe;
}

RegrasNegocioNFe regras(const TNFe &nfe)
{
    const QDateTime agora = nfe.Ide.dEmi.addSecs(60);
    return RegrasNegocioNFe(nfe, nfe.Ide.tpAmb, 35, TTipoEmissao::teNormal, [agora] { return agora; });
}

void BM_RegrasDeNegocio500Itens(benchmark::State &state)
{
    RegrasNegocioNFe checagem = regras(nota());
    if (!checagem.ValidarRegrasdeNegocios()) {
        state.SkipWithError(checagem.ErroRegrasdeNegocios().toStdString().c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(checagem.ValidarRegrasdeNegocios());
}
BENCHMARK(BM_RegrasDeNegocio500Itens)->Unit(benchmark::kMicrosecond);

void BM_EscreverXml500Itens(benchmark::State &state)
{
    TNFe &nfe = nota();
    for (auto _ : state) {
        TNFeW escritor(nfe);
        benchmark::DoNotOptimize(escritor.GerarXml());
        benchmark::DoNotOptimize(escritor.Gerador.ArquivoFormatoXML.size());
    }
}
BENCHMARK(BM_EscreverXml500Itens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
