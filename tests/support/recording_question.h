#pragma once

#include "certificate_question.h"

#include <QStringList>

#include <functional>

// Answers the certificate and password questions as the test says, noting each question;
// while_asked runs before the certificate answer, as events do while a real box is open.
class RecordingQuestion : public CertificateQuestion
{
public:
    bool trust_certificate(const QString& question) override
    {
        questions.append(question);
        if (while_asked)
            while_asked();
        return answer;
    }

    bool send_password_in_clear(const QString& question) override
    {
        password_questions.append(question);
        return password_answer;
    }

    bool answer = true;
    bool password_answer = true;
    QStringList password_questions;
    std::function<void()> while_asked;
    QStringList questions;
};
