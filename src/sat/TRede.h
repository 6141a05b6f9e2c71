#pragma once

#include <QString>

namespace kivo {

enum class TTipoInterface : quint8 { infETHE, infWIFI };
enum class TSegSemFio : quint8 { segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE };
enum class TTipoLan : quint8 { lanDHCP, lanPPPoE, lanIPFIX };

// The device's network settings and their "config" document.
class TRede {
public:
    TTipoInterface tipoInter = TTipoInterface::infETHE;
    QString SSID;
    TSegSemFio seg = TSegSemFio::segNONE;
    QString codigo;
    TTipoLan tipoLan = TTipoLan::lanDHCP;
    QString lanIP;
    QString lanMask;
    QString lanGW;
    QString lanDNS1;
    QString lanDNS2;
    QString usuario;
    QString senha;
    int proxy = 0;
    QString proxy_ip;
    int proxy_porta = 0;
    QString proxy_user;
    QString proxy_senha;

    void Clear();
    QString GetXMLString() const;
    void SetXMLString(const QString &xml);
    // Raise ENexoSATErro when the file cannot be read or written; the saved file is readable by
    // its owner only.
    bool LoadFromFile(const QString &AFileName);
    bool SaveToFile(const QString &AFileName) const;

    static QString TipoLanParaTexto(TTipoLan valor);
    // A text that is no code reads as DHCP.
    static TTipoLan TextoParaTipoLan(const QString &texto);
};

}  // namespace kivo
