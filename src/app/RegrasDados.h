#pragma once

namespace kivo {

class TDados;

// The rules hung on the shared queries of `Dados`, so every screen that inserts, posts or
// deletes through them gets them: keys for new rows, new-row defaults, the transfer mirror of
// the cash book, calculated texts and the activation-code check.
class RegrasDados {
public:
    static void instala(TDados &dados);
};

}  // namespace kivo
