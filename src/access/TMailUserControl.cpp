/*
 * Composes the user-access mails from HTML templates and sends them over SMTP. The constructor
 * fills five messages whose bodies hold markers such as :nome; CorpoMensagem replaces the markers
 * and EnviaMensagem sends the result with the account set in the public fields. Four short methods
 * send a notice if its message is active. EnviaEsqueceuSenha goes further: it looks the user up,
 * generates a temporary password, mails it and then stores it.
 */
#include "access/TMailUserControl.h"

#include "access/TUCDataConnector.h"
#include "access/TUserControl.h"
#include "access/UCSenhaUnica.h"
#include "platform/dialogs/DialogService.h"
#include "platform/mail/MailError.h"
#include "platform/mail/SmtpMail.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Returns the page as a list of lines. `titulo` and `frase` are put in here as they are, so they
// have to be valid HTML, while :nome, :login, :email and :perfil stay as markers for
// CorpoMensagem. The :senha row exists only with `comSenha`.
QStringList corpoPadrao(const QString &titulo, const QString &frase, bool comSenha)
{
    QStringList l;
    l << u"<html><head><title>%1</title>"_s.arg(titulo)
      << u"<style type=\"text/css\">body { margin: 0px; }</style></head><body>"_s
      << u"<p>Atenção:<br>%1</p>"_s.arg(frase)
      << u"<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"0\">"_s
      << u"<tr><td width=\"10%\" align=\"right\"><b>Nome ..:&nbsp;</b></td><td>:nome</td></tr>"_s
      << u"<tr><td align=\"right\"><b>Login ..:&nbsp;</b></td><td>:login</td></tr>"_s;
    if (comSenha)
        l << u"<tr><td align=\"right\"><b>Senha temporária ..:&nbsp;</b></td><td>:senha</td></tr>"_s;
    l << u"<tr><td align=\"right\"><b>Email ..:&nbsp;</b></td><td>:email</td></tr>"_s
      << u"<tr><td align=\"right\"><b>Perfil ..:&nbsp;</b></td><td>:perfil</td></tr>"_s
      << u"</table><p>Atenciosamente,</p><p>Administrador do sistema</p></body></html>"_s;
    return l;
}

TUCMailMessage mensagem(const QString &assunto, const QString &titulo, const QString &frase, bool comSenha = false)
{
    TUCMailMessage m;
    m.Titulo = assunto;
    m.Mensagem = corpoPadrao(titulo, frase, comSenha);
    return m;
}

QString escapaHtml(const QString &texto)
{
    return texto.toHtmlEscaped();
}

}  // namespace

// Sets default subjects and bodies, which can be replaced through the public fields before a mail
// is sent. EsqueceuSenha alone is built with the password row.
TMailUserControl::TMailUserControl(TUserControl &userControl, QObject *parent)
    : QObject(parent)
    , m_uc(userControl)
{
    AdicionaUsuario = mensagem(u"Inclusão de usuário"_s, u"Inclusão de Senha"_s,
                               u"Seu usuário foi criado e sua senha definida com sucesso."_s);
    AlteraUsuario = mensagem(u"Alteração de usuário"_s, u"Alteração de Senha"_s,
                             u"Os dados do seu usuário no sistema foram alterados."_s);
    SenhaForcada = mensagem(u"Troca de senha forçada"_s, u"Alteração de Senha Forçada"_s,
                            u"Você ou um administrador forçou a troca de sua senha do sistema; sua senha foi alterada."_s);
    SenhaTrocada = mensagem(u"Alteração de senha"_s, u"Alteração de Senha"_s,
                            u"Você alterou sua senha do sistema."_s);
    EsqueceuSenha = mensagem(u"Alteração de Senha"_s, u"Alteração de Senha"_s,
                             u"Você solicitou um lembrete de senha do sistema. Entre uma única vez com a senha "
                             u"temporária abaixo; o sistema pedirá então uma nova senha. Sua senha atual continua "
                             u"valendo até lá."_s,
                             true);
    EsqueceuSenha.LabelLoginForm = u"Esqueci a senha"_s;
    EsqueceuSenha.MensagemEmailEnviado = u"A senha foi enviada para o seu email."_s;
}

// Joins the template's lines with CRLF and fills in the markers. Each value is escaped because the
// mail goes out as HTML, where an ampersand or a "less than" sign in a name would be read as
// markup. A marker the template lacks is simply not replaced, so an empty `senha` changes nothing
// in the four notices.
QString TMailUserControl::CorpoMensagem(const TUCMailMessage &mensagem, const QString &nome, const QString &login,
                                        const QString &email, const QString &perfil, const QString &senha)
{
    QString corpo = mensagem.Mensagem.join(u"\r\n"_s);
    corpo.replace(u":nome"_s, escapaHtml(nome));
    corpo.replace(u":login"_s, escapaHtml(login));
    corpo.replace(u":senha"_s, escapaHtml(senha));
    corpo.replace(u":email"_s, escapaHtml(email));
    corpo.replace(u":perfil"_s, escapaHtml(perfil));
    return corpo;
}

bool TMailUserControl::EnviaMensagem(const TUCMailMessage &mensagem, const QString &nome, const QString &login,
                                     const QString &email, const QString &perfil, const QString &senha)
{
    // A blank address returns false with no dialog, whereas a failed sending shows its error
    // before returning false.
    if (email.trimmed().isEmpty())
        return false;
    // Errors end here as a warning and a false result, so a mail that fails doesn't throw a
    // MailError or a standard exception into the caller's work.
    try {
        SmtpMail mail;
        mail.host = ServidorSMTP;
        mail.port = Porta;
        mail.username = Usuario;
        mail.password = Senha;
        mail.ssl = SSL;
        mail.tls = TLS;
        mail.caFile = ArquivoCA;
        mail.from = EmailRemetente;
        mail.fromName = NomeRemetente;
        mail.isHtml = true;
        mail.subject = mensagem.Titulo;
        mail.body = CorpoMensagem(mensagem, nome, login, email, perfil, senha);
        mail.addAddress(email.trimmed());
        mail.send();
        return true;
    } catch (const MailError &e) {
        DialogService::instance().warning(DialogService::programTitle(), e.message());
    } catch (const std::exception &e) {
        DialogService::instance().warning(DialogService::programTitle(), QString::fromUtf8(e.what()));
    }
    return false;
}

// This method and the next three take the profile before the address, while EnviaMensagem takes
// the address first. Both are QString, so the compiler won't notice if they are swapped. An
// inactive message gives false without trying to send.
bool TMailUserControl::EnviaEmailAdicionaUsuario(const QString &nome, const QString &login, const QString &perfil,
                                                 const QString &email)
{
    return AdicionaUsuario.Ativo && EnviaMensagem(AdicionaUsuario, nome, login, email, perfil);
}

bool TMailUserControl::EnviaEmailAlteraUsuario(const QString &nome, const QString &login, const QString &perfil,
                                               const QString &email)
{
    return AlteraUsuario.Ativo && EnviaMensagem(AlteraUsuario, nome, login, email, perfil);
}

bool TMailUserControl::EnviaEmailSenhaTrocada(const QString &nome, const QString &login, const QString &perfil,
                                              const QString &email)
{
    return SenhaTrocada.Ativo && EnviaMensagem(SenhaTrocada, nome, login, email, perfil);
}

bool TMailUserControl::EnviaEmailSenhaForcada(const QString &nome, const QString &login, const QString &perfil,
                                              const QString &email)
{
    return SenhaForcada.Ativo && EnviaMensagem(SenhaForcada, nome, login, email, perfil);
}

void TMailUserControl::EnviaEsqueceuSenha(const QString &login)
{
    auto &dialogos = DialogService::instance();
    const QString naoEnviada = u"Não foi possivel enviar nova senha"_s;
    if (!EsqueceuSenha.Ativo || m_uc.DataConnector == nullptr)
        return;
    // Either setting is enough to go on. The check comes before the lookup, so without encryption
    // no password is generated or stored.
    if (!SSL && !TLS) {
        // A password never crosses the network in the clear.
        dialogos.warning(DialogService::programTitle(),
                         naoEnviada + u": o servidor de e-mail não está configurado com TLS."_s);
        return;
    }
    const auto &u = m_uc.TableUsers;
    // Matches the login among records of type 'U' that aren't inactive; COALESCE makes a null flag
    // count as 0, that is, active. Table and field names are inserted into the text, while the
    // typed login travels as a bound parameter. The multi-argument arg() replaces in one pass, so
    // %3 can serve twice.
    const UCDataset d = m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT %1 AS IdUser, %2 AS Nome, %3 AS Login, %4 AS Email FROM %5 WHERE %3 = :LOGIN AND %6 = 'U' "
        u"AND COALESCE(%7, 0) = 0"_s.arg(u.FieldUserID, u.FieldUserName, u.FieldLogin, u.FieldEmail, u.TableName,
                                          u.FieldTypeRec, u.FieldUserInative),
        {{u"LOGIN"_s, login}});
    // No match, several matches and a user without an address all end in the same message, which
    // doesn't say which case it was.
    if (d.count() != 1 || d.texto(0, u"Email"_s).trimmed().isEmpty()) {
        dialogos.warning(DialogService::programTitle(), naoEnviada);
        return;
    }
    const int id = d.inteiro(0, u"IdUser"_s);
    try {
        // In the letter case the login box gives what the user types.
        const QString senha = m_uc.NormalizaSenha(UCSenhaUnica::gera());
        // The mail carries the normalized password, the same value that grava receives below, so
        // what the user reads is what was stored. On failure EnviaMensagem has already shown the
        // SMTP error, and this warning adds that no new password was sent.
        if (!EnviaMensagem(EsqueceuSenha, d.texto(0, u"Nome"_s), d.texto(0, u"Login"_s), d.texto(0, u"Email"_s),
                           QString(), senha)) {
            dialogos.warning(DialogService::programTitle(), naoEnviada);
            return;
        }
        // Reached only after a successful sending; storing earlier could leave a temporary
        // password the user never received.
        UCSenhaUnica(m_uc).grava(id, senha);
        // The log entry names the login and leaves the password out.
        m_uc.Log(u"Senha temporária enviada por e-mail ao usuário \"%1\""_s.arg(login), 1);
        dialogos.information(DialogService::programTitle(), EsqueceuSenha.MensagemEmailEnviado);
    } catch (const std::exception &e) {
        dialogos.warning(DialogService::programTitle(), naoEnviada + u": "_s + QString::fromUtf8(e.what()));
    }
}

}  // namespace kivo
