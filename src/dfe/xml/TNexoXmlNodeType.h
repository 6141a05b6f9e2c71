#pragma once

#include <QtGlobal>

namespace kivo {

// Kinds of node, numbered as libxml2 numbers them; anything else is ntUnknown.
enum class TNexoXmlNodeType : quint8 {
    ntUnknown = 0,
    ntElement = 1,
    ntAttribute = 2,
    ntText = 3,
    ntCData = 4,
    ntEntityRef = 5,
    ntEntity = 6,
    ntProcessingInstr = 7,
    ntComment = 8,
    ntDocument = 9,
    ntDocType = 10,
    ntDocFragment = 11,
    ntNotation = 12,
    ntHtmlDocument = 13,
    ntDtd = 14,
    ntElementDeclaration = 15,
    ntAttributeDeclaration = 16,
    ntEntityDeclaration = 17,
    ntNamespaceDeclaration = 18,
    ntXIncludeStart = 19,
    ntXIncludeEnd = 20,
    ntDocbDocument = 21,
};

}  // namespace kivo
