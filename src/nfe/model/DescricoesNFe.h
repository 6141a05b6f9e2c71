#pragma once

#include "dfe/conf/TiposConfiguracaoNFe.h"
#include "nfe/model/ConversaoNFe.h"

#include <QString>

namespace kivo {

// The words the printouts show in place of some coded fields. A member outside its type gives the
// empty text.
QString FormaPagamentoParaDescricao(TFormaPagamento tPag, const QString &xPag);
QString BandeiraCartaoParaDescricao(TBandeiraCartao tBand);
QString IndicadorProcessoParaDescricao(TIndicadorProcesso indProc);
QString ModalidadeFreteParaDescricao(TModalidadeFrete modFrete, TVersaoDF versao);
QString TipoOperacaoParaDescricao(TTipoOperacao tpOp);
QString CondicaoVeiculoParaDescricao(TCondicaoVeiculo condVeic);
QString CondicaoVINParaDescricao(const QString &VIN);
QString CorVeiculoParaDescricao(const QString &cCorDENATRAN);
QString CombustivelVeiculoParaDescricao(const QString &tpComb);
QString EspecieVeiculoParaDescricao(int espVeic);
QString TipoVeiculoParaDescricao(int tpVeic);
QString RestricaoVeiculoParaDescricao(int tpRest);
QString TipoArmaParaDescricao(TTipoArma tpArma);

}  // namespace kivo
