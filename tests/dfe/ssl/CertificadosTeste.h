#pragma once

#include <QString>

namespace kivo::teste {

// The public test PFX files of the shared folder (KIVO_SHARED_DIR or ../shared); empty when missing.
QString arquivoCertificado(const QString &nome);

}  // namespace kivo::teste
