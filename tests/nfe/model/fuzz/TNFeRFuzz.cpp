// libFuzzer entry for the NF-e reader: any text must end in a result or an ENexoDFeException (or
// the number and date conversion errors), never a crash or a hang.
#include "dfe/ENexoDFeException.h"
#include "nfe/model/TNFe.h"
#include "nfe/model/TNFeR.h"
#include "platform/money/ConversionError.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kivo::TNFe nfe;
    kivo::TNFeR leitor{nfe};
    leitor.Leitor.Arquivo = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        leitor.LerXml();
    } catch (const kivo::ENexoDFeException &) {
    } catch (const kivo::ConversionError &) {
    } catch (const std::out_of_range &) {
    }
    return 0;
}
