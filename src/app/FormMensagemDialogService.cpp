/*
 * Hands the four arguments unchanged to TFormMensagem and returns its answer; other dialogs come
 * from the base class.
 */
#include "app/FormMensagemDialogService.h"

#include "app/TFormMensagem.h"

namespace kivo {

bool FormMensagemDialogService::criarMensagem(const QString &title, const QString &text, const QString &iconFile,
                                              const QString &type)
{
    return TFormMensagem::CriarMensagem(title, text, iconFile, type);
}

}  // namespace kivo
