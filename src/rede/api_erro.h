#pragma once
// The error every service call raises. Screens catch it without seeing the client that sends.
#include "plataforma/json.h"

#include <QString>

#include <exception>
#include <string>

// The error of every API call: a code, the HTTP status (0 when no reply came) and the body.
class ApiErro : public std::exception {
public:
    ApiErro(QString codigo, int status, Json corpo = Json::object());
    QString codigo;
    int status;
    Json corpo;
    // "ApiErro(<status> <codigo>)"
    QString texto() const;
    const char* what() const noexcept override { return texto_.c_str(); }

private:
    std::string texto_;
};
