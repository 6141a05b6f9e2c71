/*
 * Hands the text to std::runtime_error as UTF-8 and keeps the QString unchanged.
 */
#include "sale/venda/ErroVenda.h"

namespace kivo {

ErroVenda::ErroVenda(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}

}  // namespace kivo
