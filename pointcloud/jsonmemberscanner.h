#ifndef JSONMEMBERSCANNER_H
#define JSONMEMBERSCANNER_H

#include <QLatin1String>
#include <QString>
#include <QStringView>

// Finds a member of a JSON object's text without building anything: values
// are skipped by their brackets and string quotes only. A rosbridge message
// is megabytes of base64 in one string; finding its topic, or the place of
// its data, this way costs a fast scan instead of a full parse. Nothing
// skipped is validated: what the scan finds is parsed or checked afterwards.
class JsonMemberScanner
{
public:
    explicit JsonMemberScanner(QStringView objectText);

    // The text of the value of the first member named `name`, a string with
    // its quotes; a null view when the text is no object, has no such member
    // or ends before the value does.
    QStringView member(QLatin1String name);

    // The value of a JSON string given with its quotes; a null QString when
    // `value` is no string.
    static QString stringValue(QStringView value);

private:
    char16_t peek() const;
    bool take(char16_t c);
    void skipSpace();
    // One past the closing quote of the string opening at `from`, or -1.
    qsizetype stringEnd(qsizetype from) const;
    // Moves past one value; false when the text ends first.
    bool skipValue();

    QStringView text;
    qsizetype at = 0;
};

#endif // JSONMEMBERSCANNER_H
