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
    // The password in the form the change-password rules compare with: as typed at the login
    // (the scramble's form), or its digest (the digest form). Kept in memory only; never
    // logged, shown or written.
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
