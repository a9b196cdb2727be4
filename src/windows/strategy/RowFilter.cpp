/*
 * Compiles a typed condition into a predicate over table rows. The text is cut into tokens, a
 * recursive descent parser turns them into a tree of nodes, and the returned filter walks that
 * tree for each row it is given. Field names are resolved to column indexes while parsing, so the
 * filter must be run on tables with the same field order as the one it was parsed against. Errors
 * in the text travel as ParseError exceptions and are turned into a message at the single entry
 * point.
 */
#include "windows/strategy/RowFilter.h"

#include <memory>
#include <variant>
#include <vector>

namespace {

struct Token
{
    enum Kind { End, Name, Number, Text, Operator, Open, Close };
    Kind kind = End;
    QString text;
    double number = 0;
    int position = 0; // counted from 1
};

class ParseError
{
public:
    ParseError(int position, QString message)
        : text(QStringLiteral("position %1: %2").arg(position).arg(message))
    {
    }
    QString text;
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Signs and dots continue a name, so Lap-1 is read as one field name and not as a subtraction; the
// grammar has no arithmetic.
bool isNamePart(QChar c)
{
    // Field names such as "Pit+1", "Pit-4" and "IN-S1" carry signs.
    return c.isLetterOrNumber() || c == u'_' || c == u'+' || c == u'-' || c == u'.';
}

// The list always closes with an End token, even for empty text. The parser depends on it: it can
// look at the current token without checking for the end of the list.
std::vector<Token> tokens(const QString &text)
{
    std::vector<Token> list;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        Token token;
        token.position = i + 1;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (isNameStart(c)) {
            const int start = i;
            while (i < text.size() && isNamePart(text[i]))
                ++i;
            token.kind = Token::Name;
            token.text = text.mid(start, i - start);
        } else if (c.isDigit() || (c == u'-' && i + 1 < text.size() && text[i + 1].isDigit()) || c == u'.') {
            const int start = i++;
            while (i < text.size() && (text[i].isDigit() || text[i] == u'.'))
                ++i;
            bool ok = false;
            token.kind = Token::Number;
            token.number = text.mid(start, i - start).toDouble(&ok);
            if (!ok)
                throw ParseError(token.position, QStringLiteral("not a number"));
        } else if (c == u'\'') {
            QString value;
            ++i;
            for (;;) {
                // The position reported is that of the opening quote, as the text runs to the end
                // of the input and its end would tell the user nothing.
                if (i >= text.size())
                    throw ParseError(token.position, QStringLiteral("text without its closing quote"));
                if (text[i] == u'\'') {
                    // '' stands for one quote inside a text.
                    if (i + 1 < text.size() && text[i + 1] == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            token.kind = Token::Text;
            token.text = value;
        } else if (c == u'(' || c == u')') {
            token.kind = c == u'(' ? Token::Open : Token::Close;
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>') {
            // Two characters are tried first, or <= would be split into < and =. At the end of the
            // text mid() returns just the one that is left.
            const QString two = text.mid(i, 2);
            token.kind = Token::Operator;
            token.text = (two == u"<>" || two == u"<=" || two == u">=") ? two : QString(c);
            i += int(token.text.size());
        } else {
            throw ParseError(token.position, QStringLiteral("unexpected '%1'").arg(c));
        }
        list.push_back(token);
    }
    Token end;
    // One past the last character, so an expression of 10 characters that stops too early is
    // reported at position 11.
    end.position = int(text.size()) + 1;
    list.push_back(end);
    return list;
}

// An operand: a field of the table, or a constant.
struct Operand
{
    // A negative index marks a constant; otherwise the constant is ignored.
    int field = -1;
    std::variant<double, QString> constant;
};

using Value = std::variant<std::monostate, double, QString>;

Value valueOf(const ResultTable &table, int row, const Operand &operand)
{
    // The visit widens the two-way variant of a constant to the three-way Value, whose extra empty
    // state stands for a null field.
    if (operand.field < 0)
        return std::visit([](const auto &v) -> Value { return v; }, operand.constant);
    if (table.isNull(row, operand.field))
        return {};
    switch (table.fields()[operand.field].type) {
    case ResultTable::Text:
    case ResultTable::DateTime:
        return table.text(row, operand.field);
    default:
        return table.number(row, operand.field);
    }
}

// -1, 0, 1, or nothing when the two cannot be compared (a null, or a text that is no number).
std::optional<int> compare(const Value &a, const Value &b)
{
    if (std::holds_alternative<std::monostate>(a) || std::holds_alternative<std::monostate>(b))
        return std::nullopt;
    const auto asNumber = [](const Value &v) -> std::optional<double> {
        if (const double *d = std::get_if<double>(&v))
            return *d;
        bool ok = false;
        const double d = std::get<QString>(v).trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    };
    // Two texts are compared as texts, case-sensitively, even when both look like numbers: '10'
    // sorts before '9'.
    if (std::holds_alternative<QString>(a) && std::holds_alternative<QString>(b)) {
        const int c = std::get<QString>(a).compare(std::get<QString>(b));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // With a number on at least one side, the other is converted if it is text, so '10' against 9
    // compares as 10 > 9.
    const std::optional<double> x = asNumber(a), y = asNumber(b);
    if (!x || !y)
        return std::nullopt;
    return *x < *y ? -1 : *x > *y ? 1 : 0;
}

// A Compare node uses left, right and op; And and Or use both children, Not only the first, with b
// left null.
struct Node
{
    enum Kind { Compare, And, Or, Not } kind = Compare;
    Operand left, right;
    QString op;
    std::unique_ptr<Node> a, b;

    bool eval(const ResultTable &table, int row) const
    {
        switch (kind) {
        case And:
            return a->eval(table, row) && b->eval(table, row);
        case Or:
            return a->eval(table, row) || b->eval(table, row);
        case Not:
            return !a->eval(table, row);
        case Compare:
            break;
        }
        const std::optional<int> c = compare(valueOf(table, row, left), valueOf(table, row, right));
        // Incomparable values fail every operator, <> included, and a NOT above turns that into
        // true. For a row whose Flag is null, Flag <> 'Y' is false but NOT Flag = 'Y' is true.
        if (!c)
            return false;
        if (op == u"=")
            return *c == 0;
        if (op == u"<>")
            return *c != 0;
        if (op == u"<")
            return *c < 0;
        if (op == u"<=")
            return *c <= 0;
        if (op == u">")
            return *c > 0;
        // Only >= is left here, since the tokenizer produces no operators beyond the six.
        return *c >= 0;
    }
};

class Parser
{
public:
    Parser(std::vector<Token> tokens, const ResultTable &table)
        : m_tokens(std::move(tokens))
        , m_table(table)
    {
    }

    std::unique_ptr<Node> parse()
    {
        auto node = orExpression();
        // A complete condition may still be followed by surplus tokens. In "Lap = 3 4" the 4 is
        // reported here instead of being silently dropped.
        if (peek().kind != Token::End)
            throw ParseError(peek().position, QStringLiteral("unexpected '%1'").arg(describe(peek())));
        return node;
    }

private:
    const Token &peek() const { return m_tokens[m_at]; }
    // Stays on the End token once it is reached, so m_at remains a valid index however often a
    // token is taken.
    const Token &take() { return m_tokens[m_at < m_tokens.size() - 1 ? m_at++ : m_at]; }
    // Matches Name tokens only, so a quoted 'and' remains a text.
    bool keyword(const char *word) const
    {
        return peek().kind == Token::Name &&
               peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    static QString describe(const Token &token)
    {
        switch (token.kind) {
        case Token::Open:
            return QStringLiteral("(");
        case Token::Close:
            return QStringLiteral(")");
        case Token::Number:
            return QString::number(token.number);
        default:
            return token.text;
        }
    }

    std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->a = std::move(a);
        node->b = std::move(b);
        return node;
    }

    // Lowest precedence: each side is a whole AND chain, so A = 1 OR B = 2 AND C = 3 groups as A =
    // 1 OR (B = 2 AND C = 3).
    std::unique_ptr<Node> orExpression()
    {
        auto node = andExpression();
        while (keyword("OR")) {
            take();
            node = join(Node::Or, std::move(node), andExpression());
        }
        return node;
    }

    std::unique_ptr<Node> andExpression()
    {
        auto node = notExpression();
        while (keyword("AND")) {
            take();
            node = join(Node::And, std::move(node), notExpression());
        }
        return node;
    }

    // NOT binds tighter than AND and covers one comparison or one parenthesised group; calling
    // itself lets NOT NOT work. Parentheses enclose conditions, not values, so "(Lap) = 5" fails
    // at the closing parenthesis with "comparison expected".
    std::unique_ptr<Node> notExpression()
    {
        if (keyword("NOT")) {
            take();
            return join(Node::Not, notExpression(), nullptr);
        }
        if (peek().kind == Token::Open) {
            take();
            auto node = orExpression();
            if (peek().kind != Token::Close)
                throw ParseError(peek().position, QStringLiteral("')' expected"));
            take();
            return node;
        }
        auto node = std::make_unique<Node>();
        node->left = operand();
        if (peek().kind != Token::Operator)
            throw ParseError(peek().position, QStringLiteral("comparison expected"));
        node->op = take().text;
        node->right = operand();
        return node;
    }

    Operand operand()
    {
        const Token &token = take();
        Operand result;
        switch (token.kind) {
        case Token::Number:
            result.constant = token.number;
            return result;
        case Token::Text:
            result.constant = token.text;
            return result;
        case Token::Name:
            // The keywords are reserved as operands, which gives "Lap = AND" a message about the
            // missing value rather than one about an unknown field.
            if (token.text.compare(u"AND", Qt::CaseInsensitive) == 0 ||
                token.text.compare(u"OR", Qt::CaseInsensitive) == 0 ||
                token.text.compare(u"NOT", Qt::CaseInsensitive) == 0)
                break;
            result.field = m_table.fieldIndex(token.text);
            if (result.field < 0)
                throw ParseError(token.position, QStringLiteral("no field named %1").arg(token.text));
            return result;
        default:
            break;
        }
        // An empty expression also ends up here, at position 1: it is an error, not a filter that
        // passes every row.
        if (token.kind == Token::End)
            throw ParseError(token.position, QStringLiteral("value expected at the end"));
        throw ParseError(token.position,
                         QStringLiteral("value expected instead of '%1'").arg(describe(token)));
    }

    std::vector<Token> m_tokens;
    std::size_t m_at = 0;
    const ResultTable &m_table;
};

} // namespace

RowFilterResult RowFilter(const QString &expression, const ResultTable &table)
{
    try {
        // The nodes own their strings and indexes, so nothing refers to the parser or the table
        // once parsing is done. Shared ownership makes the lambda copyable, which a unique_ptr
        // capture would prevent, and keeps the tree alive as long as any copy of it.
        std::shared_ptr<const Node> root = Parser(tokens(expression), table).parse();
        return {[root](const ResultTable &rows, int row) { return root->eval(rows, row); }, {}};
    } catch (const ParseError &error) {
        return {{}, error.text};
    }
}
