#pragma once

#include "ServidorSefazTeste.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kivo::teste {

// A suite that talks to the local tax-authority server: one server per suite, a clean record and the
// clock fixed at 2025-01-15 10:30 (-03:00) for each test, which is skipped when the server cannot run.
class SuiteComServidor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor = new ServidorSefazTeste; }
    static void TearDownTestSuite()
    {
        delete servidor;
        servidor = nullptr;
    }

    void SetUp() override
    {
        if (!servidor->Pronto())
            GTEST_SKIP() << servidor->Falha().toStdString();
        servidor->Limpar();
        Clock::setFixed(QDateTime(QDate(2025, 1, 15), QTime(10, 30, 0), QTimeZone(-3 * 3600)));
    }
    void TearDown() override { Clock::reset(); }

    static inline ServidorSefazTeste *servidor = nullptr;
};

}  // namespace kivo::teste
