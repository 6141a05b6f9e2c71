#pragma once

namespace kivo {

class TUCDataConnector;

// Rights, profile copies and deletions land whole or not at all: the statements run between
// the constructor and confirma() are rolled back when it is not reached.
class UCTransacao {
public:
    explicit UCTransacao(TUCDataConnector &conector);
    ~UCTransacao();
    UCTransacao(const UCTransacao &) = delete;
    UCTransacao &operator=(const UCTransacao &) = delete;

    void confirma();

private:
    TUCDataConnector &m_conector;
    bool m_feita = false;
};

}  // namespace kivo
