#pragma once

#include <QString>

namespace kivo {

class IniFile;
class TCFe;

// A CF-e written as INI (text or file) read into a document: each key falls back to its
// alternative name, then to the document's current value or the stated default; items, payments
// and observations come from numbered sections (001 upwards) and are appended. "\xHH" in INI text
// stands for that character. The emission moment is read from dhEmi as "dd/MM/yyyy" with an
// optional " hh:mm:ss" (or ISO "yyyy-MM-ddThh:mm:ss"); hEmi ("hh:mm:ss") only without dhEmi.
class TCFeIniLeitor {
public:
    // Throws ENexoSATErro for a text that is no INI and names no file.
    static void Ler(TCFe &cfe, const QString &iniArquivoOuString);

private:
    static void Ler(TCFe &cfe, const IniFile &ini);
};

}  // namespace kivo
