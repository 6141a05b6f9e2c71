/*
 * Keeps the message twice: as bytes for what(), as QString for dialogs.
 */
#include "customers/registro/ErroConsulta.h"

namespace kivo {

ErroConsulta::ErroConsulta(Tipo tipo, const QString &mensagem, int status)
    : std::runtime_error(mensagem.toStdString()), m_tipo(tipo), m_mensagem(mensagem), m_status(status)
{
}

}  // namespace kivo
