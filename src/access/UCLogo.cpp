/*
 * Returns the logo as SVG text built into the program, so no image file is needed at run time. The
 * viewBox matches the width and height; change them together, or the drawing is scaled.
 */
#include "access/UCLogo.h"

namespace kivo {

QByteArray UCLogoSvg()
{
    // Shapes paint in the order written, so the white background must stay first.
    return QByteArrayLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' width='346' height='189' viewBox='0 0 346 189'>"
        "<rect x='0' y='0' width='346' height='189' fill='#ffffff'/>"
        "<rect x='38' y='34' width='92' height='92' rx='18' fill='#1565c0'/>"
        "<path d='M62 56 v48 M62 80 l26 -24 M70 74 l20 30' stroke='#ffffff' stroke-width='11' "
        "stroke-linecap='round' fill='none'/>"
        "<text x='146' y='96' font-family='DejaVu Sans, sans-serif' font-size='58' font-weight='bold' "
        "fill='#1565c0'>KIVO</text>"
        "<text x='150' y='128' font-family='DejaVu Sans, sans-serif' font-size='24' fill='#455a64' "
        "letter-spacing='6'>PDV</text>"
        "<rect x='38' y='150' width='270' height='4' rx='2' fill='#f9a825'/>"
        "</svg>");
}

}  // namespace kivo
