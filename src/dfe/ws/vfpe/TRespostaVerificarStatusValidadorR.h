/*
 * Binds a reader to one answer object by reference, so that object must outlive the reader.
 */
#pragma once

#include <QString>

namespace kivo {

class TRespostaVerificarStatusValidador;

class TRespostaVerificarStatusValidadorR {
public:
    explicit TRespostaVerificarStatusValidadorR(TRespostaVerificarStatusValidador &resposta) : m_resposta(resposta) {}
    bool LerXml(const QString &xml);

private:
    TRespostaVerificarStatusValidador &m_resposta;
};

}  // namespace kivo
