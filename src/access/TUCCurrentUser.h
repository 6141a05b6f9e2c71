#pragma once

#include "access/UCDataset.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// The logged-in user. UserID 0: nobody is logged in.
class TUCCurrentUser {
public:
    int UserID = 0;
    int Profile = 0;
    int UserIDOld = 0;
    QString IdLogon;
    QString UserName;
    QString UserLogin;
    // The password as typed at the login: kept in memory only, for the change-password rules;
    // never logged, shown or written.
    QString Password;
    QString PassLivre;
    QString Email;
    QDateTime DateExpiration;
    bool Privileged = false;
    bool UserNotExpired = false;
    int UserDaysExpired = 0;

    // The user's and the profile's rights rows (ObjName, UCKey, UserID), read at login.
    UCDataset PerfilUsuario;
    UCDataset PerfilGrupo;
};

}  // namespace kivo
