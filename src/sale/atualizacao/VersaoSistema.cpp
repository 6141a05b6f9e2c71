/*
 * Reads the published version from the database and keeps the installed one in an ini file.
 * instalada and gravaInstalada share one section and key, so what one writes the other reads back.
 */
#include "sale/atualizacao/VersaoSistema.h"

#include "app/LinhaBanco.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {
const QString secao = u"KIVO PDV"_s;
const QString chave = u"VERSAO"_s;
}  // namespace

VersaoSistema VersaoSistema::doBanco(Connection &conexao)
{
    Query consulta(conexao, u"SELECT * FROM VERSAO WHERE NOME_SISTEMA ='KIVO PDV'"_s);
    consulta.open();
    VersaoSistema v;
    // Without a row the defaults stand: publicada stays false and versaoServidor 0, so publicada
    // is what tells a missing row from a stored zero.
    if (consulta.isEmpty())
        return v;
    const QVariantMap linha = LinhaBanco::primeira(consulta);
    v.publicada = true;
    v.ano = LinhaBanco::texto(linha, "ANO").trimmed();
    v.versaoServidor = LinhaBanco::inteiro(linha, "VERSAO_SERVIDOR");
    v.mensagem = LinhaBanco::texto(linha, "MENSAGEM");
    return v;
}

int VersaoSistema::instalada(const QString &configIni) { return IniFile(configIni).readInteger(secao, chave, 0); }

void VersaoSistema::gravaInstalada(const QString &configIni, int versao)
{
    IniFile ini(configIni);
    ini.writeInteger(secao, chave, versao);
    ini.save();
}

}  // namespace kivo
