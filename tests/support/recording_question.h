#pragma once

#include "certificate_question.h"

#include <QStringList>

#include <functional>

// Answers the certificate question as the test says, noting each question; while_asked runs
// before the answer, as events do while a real box is open.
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

    bool answer = true;
    std::function<void()> while_asked;
    QStringList questions;
};
