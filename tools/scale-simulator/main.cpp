// scale-simulator: a shop scale on a pseudo-terminal, for the tests and the demo.
//
// It opens a pseudo-terminal, prints "PORTA <device>" and answers on it as a serial scale does:
// every ENQ (05h) gets one weight frame, in one of two public protocols:
//
//   enq     STX + 5 digits (the weight in grams) + ETX; while the weight is unstable "IIIII",
//           negative "NNNNN", above the capacity "SSSSS" (the common Toledo/Filizola style).
//   toledo  the status-word frame of the Toledo continuous output: STX, status words A, B, C,
//           6 digits of weight, 6 digits of tare, CR and a checksum; the decimal point position
//           is in word A, and sign, out of range and motion in word B.
//
// Commands, one a line on the standard input, each answered with one line:
//   peso <kg>      a stable weight ("1.250" or "1,2345")       -> OK
//   instavel | negativo | sobrepeso | estavel                  -> OK
//   mudo           stop answering (as a scale that is off)     -> OK
//   protocolo enq|toledo                                       -> OK
//   pedidos        -> PEDIDOS <requests received so far>
//   config         -> CONFIG <baud> <data bits> <parity N/O/E/M/S> <stop bits> <flow none/rtscts/xonxoff>
//                     (the line settings the program put on the port)
//   sair           end
// The same settings can be given at start: --protocolo, --peso, --estado, and --link PATH makes a
// symbolic link to the device.

#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr char ENQ = 0x05;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char CR = 0x0D;

enum class Estado { Estavel, Instavel, Negativo, Sobrepeso, Mudo };
enum class Protocolo { Enq, Toledo };

// A weight as its digits and the number of decimals: "1,2345" -> 12345 and 4.
struct Peso {
    long long digitos = 0;
    int casas = 3;
};

std::optional<Peso> lePeso(const std::string &texto)
{
    Peso peso;
    bool virgula = false;
    int casas = 0;
    if (texto.empty())
        return std::nullopt;
    for (char c : texto) {
        if (c == '.' || c == ',') {
            if (virgula)
                return std::nullopt;
            virgula = true;
        } else if (c >= '0' && c <= '9') {
            peso.digitos = peso.digitos * 10 + (c - '0');
            if (virgula)
                ++casas;
            if (peso.digitos > 999999999LL)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    peso.casas = casas;
    return peso;
}

std::optional<Protocolo> leProtocolo(const std::string &nome)
{
    if (nome == "enq")
        return Protocolo::Enq;
    if (nome == "toledo")
        return Protocolo::Toledo;
    return std::nullopt;
}

std::optional<Estado> leEstado(const std::string &nome)
{
    if (nome == "estavel")
        return Estado::Estavel;
    if (nome == "instavel")
        return Estado::Instavel;
    if (nome == "negativo")
        return Estado::Negativo;
    if (nome == "sobrepeso")
        return Estado::Sobrepeso;
    if (nome == "mudo")
        return Estado::Mudo;
    return std::nullopt;
}

std::string comZeros(long long valor, int largura)
{
    std::string texto = std::to_string(valor);
    if (static_cast<int>(texto.size()) < largura)
        texto.insert(0, largura - texto.size(), '0');
    return texto;
}

struct Balanca {
    Protocolo protocolo = Protocolo::Enq;
    Estado estado = Estado::Estavel;
    Peso peso;
    long long pedidos = 0;

    std::string quadroEnq() const
    {
        std::string corpo;
        switch (estado) {
        case Estado::Instavel: corpo = "IIIII"; break;
        case Estado::Negativo: corpo = "NNNNN"; break;
        case Estado::Sobrepeso: corpo = "SSSSS"; break;
        default: {
            // grams, rounded half up
            long long gramas = peso.digitos;
            for (int c = peso.casas; c < 3; ++c)
                gramas *= 10;
            for (int c = peso.casas; c > 3; --c)
                gramas = (gramas + 5) / 10;
            corpo = gramas > 99999 ? "SSSSS" : comZeros(gramas, 5);
        }
        }
        return std::string(1, STX) + corpo + std::string(1, ETX);
    }

    std::string quadroToledo() const
    {
        // Word A: bits 0-2 the decimal point (2 = none, 3..7 = 1..5 decimals), bits 3-4 the
        // increment (01 = x1), bit 5 always 1.
        int casas = peso.casas;
        long long digitos = peso.digitos;
        while (casas > 5) {
            digitos = (digitos + 5) / 10;
            --casas;
        }
        const char a = static_cast<char>(0x20 | 0x08 | (casas + 2));
        // Word B: bit 1 negative, bit 2 out of range, bit 3 in motion, bit 4 kg, bit 5 always 1.
        int b = 0x20 | 0x10;
        if (estado == Estado::Negativo)
            b |= 0x02;
        if (estado == Estado::Sobrepeso || digitos > 999999)
            b |= 0x04;
        if (estado == Estado::Instavel)
            b |= 0x08;
        const char c = 0x20;
        std::string quadro;
        quadro += STX;
        quadro += a;
        quadro += static_cast<char>(b);
        quadro += c;
        quadro += comZeros(digitos > 999999 ? 999999 : digitos, 6);
        quadro += "000000";
        quadro += CR;
        int soma = 0;
        for (unsigned char ch : quadro)
            soma += ch;
        quadro += static_cast<char>((-soma) & 0x7F);
        return quadro;
    }

    std::string quadro() const { return protocolo == Protocolo::Enq ? quadroEnq() : quadroToledo(); }
};

bool escreveTudo(int fd, const std::string &dados)
{
    size_t feito = 0;
    while (feito < dados.size()) {
        const ssize_t n = ::write(fd, dados.data() + feito, dados.size() - feito);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        feito += static_cast<size_t>(n);
    }
    return true;
}

std::string configuracao(int escravo)
{
    termios t{};
    if (::tcgetattr(escravo, &t) != 0)
        return "CONFIG ?";
    const speed_t velocidade = ::cfgetospeed(&t);
    struct Par { speed_t codigo; long valor; };
    static const Par velocidades[] = {{B110, 110}, {B300, 300}, {B600, 600}, {B1200, 1200}, {B2400, 2400},
        {B4800, 4800}, {B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    long baud = 0;
    for (const Par &p : velocidades)
        if (p.codigo == velocidade)
            baud = p.valor;
    int bits = 8;
    switch (t.c_cflag & CSIZE) {
    case CS5: bits = 5; break;
    case CS6: bits = 6; break;
    case CS7: bits = 7; break;
    default: bits = 8;
    }
    char paridade = 'N';
    if (t.c_cflag & PARENB) {
        const bool impar = t.c_cflag & PARODD;
        if (t.c_cflag & CMSPAR)
            paridade = impar ? 'M' : 'S';
        else
            paridade = impar ? 'O' : 'E';
    }
    const int parada = (t.c_cflag & CSTOPB) ? 2 : 1;
    std::string fluxo = "none";
    if (t.c_cflag & CRTSCTS)
        fluxo = "rtscts";
    else if (t.c_iflag & (IXON | IXOFF))
        fluxo = "xonxoff";
    std::ostringstream linha;
    linha << "CONFIG " << baud << ' ' << bits << ' ' << paridade << ' ' << parada << ' ' << fluxo;
    return linha.str();
}

// One command line; returns the answer, or nothing to end.
std::optional<std::string> executa(Balanca &balanca, const std::string &linha, int escravo)
{
    std::istringstream entrada(linha);
    std::string comando, argumento;
    entrada >> comando >> argumento;
    if (comando == "sair")
        return std::nullopt;
    if (comando == "peso") {
        const auto peso = lePeso(argumento);
        if (!peso)
            return "ERRO peso invalido: " + argumento;
        balanca.peso = *peso;
        balanca.estado = Estado::Estavel;
        return "OK";
    }
    if (const auto estado = leEstado(comando)) {
        balanca.estado = *estado;
        return "OK";
    }
    if (comando == "protocolo") {
        const auto protocolo = leProtocolo(argumento);
        if (!protocolo)
            return "ERRO protocolo desconhecido: " + argumento;
        balanca.protocolo = *protocolo;
        return "OK";
    }
    if (comando == "pedidos")
        return "PEDIDOS " + std::to_string(balanca.pedidos);
    if (comando == "config")
        return configuracao(escravo);
    if (comando.empty())
        return "OK";
    return "ERRO comando desconhecido: " + comando;
}

int uso(const char *programa)
{
    std::cerr << "uso: " << programa
              << " [--protocolo enq|toledo] [--peso KG] [--estado estavel|instavel|negativo|sobrepeso|mudo]"
                 " [--link CAMINHO]\n";
    return 2;
}

}  // namespace

int main(int argc, char *argv[])
{
    Balanca balanca;
    std::string link;
    for (int i = 1; i < argc; ++i) {
        const std::string opcao = argv[i];
        if (i + 1 >= argc)
            return uso(argv[0]);
        const std::string valor = argv[++i];
        if (opcao == "--protocolo" && leProtocolo(valor)) {
            balanca.protocolo = *leProtocolo(valor);
        } else if (opcao == "--peso" && lePeso(valor)) {
            balanca.peso = *lePeso(valor);
        } else if (opcao == "--estado" && leEstado(valor)) {
            balanca.estado = *leEstado(valor);
        } else if (opcao == "--link") {
            link = valor;
        } else {
            return uso(argv[0]);
        }
    }

    int mestre = -1;
    int escravo = -1;
    char nome[256] = {};
    if (::openpty(&mestre, &escravo, nome, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    // No echo and no line editing until the program opens the port with its own settings.
    termios t{};
    ::tcgetattr(escravo, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(escravo, TCSANOW, &t);
    // This end stays open, so the device lives while the program opens and closes it.

    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(nome, link.c_str()) != 0) {
            std::perror("symlink");
            return 1;
        }
    }
    std::cout << "PORTA " << nome << std::endl;

    std::string linhaEntrada;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {mestre, POLLIN, 0}};
    bool continua = true;
    while (continua) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents & POLLIN) {
            char buffer[256];
            const ssize_t n = ::read(mestre, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != ENQ)
                    continue;
                ++balanca.pedidos;
                if (balanca.estado != Estado::Mudo)
                    escreveTudo(mestre, balanca.quadro());
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                break;
            linhaEntrada.append(buffer, static_cast<size_t>(n));
            size_t fim;
            while ((fim = linhaEntrada.find('\n')) != std::string::npos) {
                std::string linha = linhaEntrada.substr(0, fim);
                linhaEntrada.erase(0, fim + 1);
                if (!linha.empty() && linha.back() == '\r')
                    linha.pop_back();
                const auto resposta = executa(balanca, linha, escravo);
                if (!resposta) {
                    continua = false;
                    break;
                }
                std::cout << *resposta << std::endl;
            }
        }
    }
    if (!link.empty())
        ::unlink(link.c_str());
    ::close(mestre);
    ::close(escravo);
    return 0;
}
