/*
 * Builds the command table for the deck and exam menus. Each row gives a name, a caption and a
 * hint marked for translation, a shortcut, an icon resource, a menu path and two numbers, then an
 * action that calls a TFileHandler method and a query saying whether that action may run now. Five
 * helpers build the deck, exam, choice, grade and rule rows, and FileCommands joins them in that
 * order. Every callback captures the handler by reference, and the exam start also captures the
 * view, so both must outlive the returned commands.
 */
#include "App_FileCommands.h"

#include "App_FileHandler.h"
#include "App_Views.h"

#include <QtGlobal>

// QT_TRANSLATE_NOOP only marks the literal for translation in the TAppMainForm context and yields
// it unchanged, so the rows hold the source text and translation happens where it is shown.
#define TR(text) QT_TRANSLATE_NOOP("TAppMainForm", text)

namespace
{
// Operation and Query bind a handler method to the handler: one runs the command and the other
// asks whether it is enabled. The close row has no caption, hint, shortcut, icon or menu path,
// only its name and callbacks.
TCommands DeckCommands(TFileHandler& file)
{
    using F = TFileHandler;
    return {
        {"FileOpenAction", TR("&Open..."), TR("Open"), "Ctrl+O", ":/images/open.svg", "&File", 10,
         10, Operation(file, &F::Open), Query(file, &F::CanOpen)},
        {"FileReopenAction", TR("&Reopen"), TR("Reopen"), "", "", "&File", 11, 0,
         Operation(file, &F::Reopen), Query(file, &F::CanReopen)},
        {"FileCloseAction", "", "", "", "", "", 0, 0, Operation(file, &F::Close),
         Query(file, &F::CanClose)},
        {"FileHistoryAction", TR("&History..."), TR("History"), "Ctrl+H", "", "&File", 30, 0,
         Operation(file, &F::ShowHistory), Query(file, &F::CanShowHistory)},
        {"EditCopyDataDeckAction", TR("&Deck"), TR("Copy data of deck"), "", "", "&Edit/&Copy Data",
         10, 0, Operation(file, &F::CopyDataDeck), Query(file, &F::CanCopyDataDeck)},
        {"EditCopyDataInformationAction", TR("&Information"), TR("Copy data of information"), "",
         "", "&Edit/&Copy Data", 11, 0, Operation(file, &F::CopyDataInformation),
         Query(file, &F::CanCopyDataInformation)},
        {"EditCopyDataCardsAction", TR("&Cards"), TR("Copy data of cards"), "", "",
         "&Edit/&Copy Data", 12, 0, Operation(file, &F::CopyDataCards),
         Query(file, &F::CanCopyDataCards)},
        {"EditCopyDataCurrentCardAction", TR("Cu&rrent Card"), TR("Copy data of current card"),
         "Ctrl+D", ":/images/copycard.svg", "&Edit/&Copy Data", 20, 20,
         Operation(file, &F::CopyDataCurrentCard), Query(file, &F::CanCopyDataCurrentCard)},
        {"EditCopyMessagesAction", TR("Copy &Messages"), TR("Copy"), "Ctrl+C", "", "&Edit", 11, 0,
         Operation(file, &F::CopyMessages), Query(file, &F::CanCopyMessages)},
        {"EditInformationAction", TR("&Information"), TR("Information"), "Ctrl+I", "", "&Edit", 20,
         0, Operation(file, &F::ShowInformation), Query(file, &F::CanShowInformation)},
    };
}

TCommands ExamCommands(TFileHandler& file, TMainView& view)
{
    using F = TFileHandler;
    return {
        {"ExamStartAction", TR("&Start"), TR("Start"), "F2", ":/images/start.svg", "E&xam", 10, 30,
         [&file, &view]
         {
             // The message view takes the focus before the exam starts; the view is captured by
             // reference, like the handler.
             view.FocusMessages();
             file.StartExam();
         },
         Query(file, &F::CanStartExam)},
        {"ExamStopAction", TR("S&top"), TR("Stop"), "Esc", ":/images/stop.svg", "E&xam", 11, 31,
         Operation(file, &F::StopExam), Query(file, &F::CanStopExam)},
        {"ExamRepeatRetriedCardsAction", TR("Repeat Retried &Cards"), TR("Repeat retried cards"),
         "", "", "E&xam", 12, 0, Operation(file, &F::RepeatRetriedCards),
         Query(file, &F::CanRepeatRetriedCards)},
        {"ExamProceedAction", TR("&Proceed"), TR("Proceed"), "", ":/images/proceed.svg", "", 0, 0,
         Operation(file, &F::Proceed), Query(file, &F::CanProceed)},
        {"ExamHintAction", TR("Hi&nt"), TR("Hint"), "", ":/images/hint.svg", "", 0, 0,
         Operation(file, &F::Hint), Query(file, &F::CanHint)},
        {"ExamRetryAction", TR("&Retry"), TR("Retry"), "", ":/images/retry.svg", "", 0, 0,
         Operation(file, &F::Retry), Query(file, &F::CanRetry)},
        {"ExamMoveGoBackAction", TR("Go &Back"), TR("Go back"), "Alt+Left", ":/images/back.svg",
         "E&xam/&Move", 10, 40, Operation(file, &F::GoBack), Query(file, &F::CanGoBack)},
        {"ExamMoveGoForwardAction", TR("Go &Forward"), TR("Go forward"), "Alt+Right",
         ":/images/forward.svg", "E&xam/&Move", 11, 41, Operation(file, &F::GoForward),
         Query(file, &F::CanGoForward)},
        {"ExamRulesDetailsAction", TR("&Details..."), TR("Details"), "Ctrl+R", "", "E&xam/&Rules",
         20, 0, Operation(file, &F::EditExamRules), Query(file, &F::CanEditExamRules)},
        {"ExamReadCardAction", TR("&Hear the Card"), TR("Read the card aloud"), "F3", "", "E&xam",
         13, 0, Operation(file, &F::ReadCard), Query(file, &F::CanReadCard)},
    };
}

// Keys 1 to 4 while the four choices are shown; their buttons carry Alt letters of their own.
TCommands ChoiceCommands(TFileHandler& file)
{
    // The three arrays run in parallel: entry i names, captions and keys the row that chooses
    // index i, so key 1 chooses index 0.
    static const char* const Names[] = {"ExamChoice1Action", "ExamChoice2Action",
                                        "ExamChoice3Action", "ExamChoice4Action"};
    static const char* const Captions[] = {TR("Choice 1"), TR("Choice 2"), TR("Choice 3"),
                                           TR("Choice 4")};
    static const char* const Keys[] = {"1", "2", "3", "4"};
    TCommands commands;
    // The bound 4 matches the arrays' length; each lambda copies its own index, while the handler
    // is shared by reference.
    for (int index = 0; index < 4; ++index)
        commands.push_back({Names[index], Captions[index], Captions[index], Keys[index], "", "", 0,
                            0, [&file, index] { file.Choose(index); },
                            Query(file, &TFileHandler::CanChoose)});
    return commands;
}

// "G&ood" and "Good: 9 days" make "G&ood: 9 days": the label keeps the caption's Alt letter.
std::string CaptionWithLabel(const char* caption, const std::string& label)
{
    std::string name = caption;
    std::erase(name, '&');
    // A label that does not start with the plain caption, such as the empty label of a grade that
    // cannot be given, leaves the caption as it is: "Har&d" with "" stays "Har&d".
    if (!label.starts_with(name))
        return caption;
    // The plain name's length skips the label's copy of the caption: for "Good" that is 4
    // characters, so only the tail after them is appended.
    return caption + label.substr(name.size());
}

// Keys 1 to 4 give the grades once the answer shows.
TCommands GradeCommands(TFileHandler& file)
{
    // Rows arrive with only their first five fields. The lambda fills in the action, the enabled
    // query and a label function; the label function asks for the grade's label each time it is
    // called, so the caption follows the card shown. The numbers 1 to 4 are the range that
    // GradeCard accepts.
    const auto grade = [&file](TCommand row, int number)
    {
        row.Execute = [&file, number] { file.GradeCard(number); };
        row.Enabled = [&file] { return file.CanGradeCard(); };
        row.Label = [&file, caption = row.Caption, number]
        { return CaptionWithLabel(caption, file.GradeLabel(number)); };
        return row;
    };
    return {
        grade({"ExamGradeAgainAction", TR("A&gain"), TR("Again"), "1", ""}, 1),
        grade({"ExamGradeHardAction", TR("Har&d"), TR("Hard"), "2", ""}, 2),
        grade({"ExamGradeGoodAction", TR("G&ood"), TR("Good"), "3", ""}, 3),
        grade({"ExamGradeEasyAction", TR("Eas&y"), TR("Easy"), "4", ""}, 4),
    };
}

// Each row goes through Toggle with a getter, a setter, a bool member pointer and an enabled
// query. The five rule rows share the exam rules' getter, setter and CanSetExamRules, while Due
// Cards Only uses the progress options and CanSetDueOnly instead.
TCommands RuleCommands(TFileHandler& file)
{
    const auto rules = [&file] { return file.GetExamRules(); };
    const auto setRules = [&file](const TExamRules& rules) { file.SetExamRules(rules); };
    const auto rule = [&](TCommand row, bool TExamRules::*flag)
    {
        return Toggle(std::move(row), rules, setRules, flag,
                      Query(file, &TFileHandler::CanSetExamRules));
    };
    const auto options = [&file] { return file.GetProgressOptions(); };
    const auto setOptions = [&file](const TProgressOptions& options)
    { file.SetProgressOptions(options); };
    return {
        rule({"ExamRulesShuffleAction", TR("&Shuffle"), TR("Shuffle"), "", ":/images/shuffle.svg",
              "E&xam/&Rules", 10, 50},
             &TExamRules::Shuffle),
        rule({"ExamRulesReverseAction", TR("&Reverse"), TR("Reverse"), "", ":/images/reverse.svg",
              "E&xam/&Rules", 11, 51},
             &TExamRules::Reverse),
        rule({"ExamRulesAutoHintAction", TR("Auto &Hint"), TR("Auto hint"), "",
              ":/images/autohint.svg", "E&xam/&Rules", 12, 52},
             &TExamRules::AutoHint),
        rule({"ExamRulesAutoAnswerAction", TR("Auto &Answer"), TR("Auto answer"), "",
              ":/images/autoanswer.svg", "E&xam/&Rules", 13, 53},
             &TExamRules::AutoAnswer),
        rule({"ExamRulesLimitTimeAction", TR("&Limit Time"), TR("Limit time"), "",
              ":/images/limittime.svg", "E&xam/&Rules", 14, 54},
             &TExamRules::LimitTime),
        Toggle({"ExamRulesDueOnlyAction", TR("D&ue Cards Only"), TR("Due cards only"), "",
                ":/images/dueonly.svg", "E&xam/&Rules", 15, 55},
               options, setOptions, &TProgressOptions::DueOnly,
               Query(file, &TFileHandler::CanSetDueOnly)),
    };
}
} // namespace

// Deck rows come first, then exam, choice, grade and rule rows; each later part's rows are moved
// onto the end of the deck rows' vector.
TCommands FileCommands(TFileHandler& file, TMainView& view)
{
    TCommands commands = DeckCommands(file);
    for (TCommands more :
         {ExamCommands(file, view), ChoiceCommands(file), GradeCommands(file), RuleCommands(file)})
        std::move(more.begin(), more.end(), std::back_inserter(commands));
    return commands;
}
