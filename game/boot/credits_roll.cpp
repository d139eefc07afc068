// The credits rolls' lines and their shared skip and hand-over. The names are the team's; the
// texts are shown as they stand (never translated).
#include <iterator>

#include "game/boot/CreditsRoll.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Keeps the text of two credits rolls as constant tables and gives both rolls one skip test and
// one way out. Each roll takes its table as a span and walks it front to back in every Draw GUI
// event, so table order is screen order. When a skip is pressed or the roll's alarm runs out, the
// roll calls the hand-over, which creates a fade and sets it up; from there the fade runs on its
// own events. Nothing here remembers that a fade was started: the rolls track that in spawn_dim.
KW_INSTANCE_VARS(dim_speed, dim_alpha, alarm_time, dim_music_flag, dim_music_flag_3, next_location);
KW_FUNCTIONS(keyboard_check_pressed, instance_create_layer);
KW_SCRIPTS(input_check_pressed);
KW_OBJECTS(obj_dim);

namespace {

// A heading has no second text, so a reader must check the kind before using that pointer.
constexpr CreditsLine H(const char* text) { return {CreditsLineKind::Heading, text, nullptr}; }
constexpr CreditsLine P(const char* name, const char* role) { return {CreditsLineKind::Person, name, role}; }
// A heading of one space: it takes the Heading branch like any other text and needs no kind of its
// own.
constexpr CreditsLine kBlank = H(" ");
// Carries no text at all. obj_credits1 answers it by repeating the last role's advance: a role
// with line height and wrapped height 30 moves the layout 30 + 30 * 1 * 2 = 90, and this adds 90
// more. It needs a person before it, and it must stay out of kEndCredits, whose loop treats
// whatever is not a heading as a person and would pass on two null pointers.
constexpr CreditsLine kEnd = {CreditsLineKind::SectionEnd, nullptr, nullptr};

// The developer, the publisher and the first two test houses head sections in both tables, so a
// change here reaches both rolls. People are written out in each table and need the edit twice.
constexpr const char* kDeveloper = "- Quillmoor Studio -";
constexpr const char* kPublisher = "Ashgrove Interactive";
constexpr const char* kFirstTesters = "Brightline Testing";
constexpr const char* kSecondTesters = "Northgate Quality Labs";
constexpr const char* kThirdTesters = "Redfern Test House";

// The roll's length does not move its 240-second alarm. At 60 steps and drawn frames a second it
// rises 240 * 60 * 0.8 = 11520 GUI units before the fade starts, so lines added here must still
// fit in that.
constexpr CreditsLine kEndCredits[] = {
    H(kDeveloper),
    P("Arlen Vosk", "Team Lead / Design / Story / Code"),
    P("Mira Castellane", "Design / Story"),
    P("Teodor Halvik", "Story"),
    kBlank,
    H("- Contributors -"),
    P("Sana Orlov", "Pixel Art"),
    P("Jory Penhallow", "Pixel Art / Cinematics"),
    P("Lucia Ferrand", "Additional Pixel Art"),
    P("Ravi Dunmore", "Key Art"),
    P("Ines Kobari", "Key Art"),
    P("Olek Strand", "Animations"),
    P("Nadia Brill", "Music"),
    P("Hollowbell Audio", "Sound"),
    P("Piet Amsel", "Porting"),
    P("Wendel Marsh", "Beekeeper"),
    P("Greta Oyelaran", "Wrangler"),
    kBlank,
    H("- Publisher Credits -"),
    H(kPublisher),
    P("Callum Reyes", "Producer"),
    P("Dana Whitlock", "Acquisitions Manager"),
    P("Emil Varga", "Development Director"),
    P("Farah Lindqvist", "Product Manager"),
    P("Gideon Aloy", "Marketing Director"),
    P("Hanna Petrov", "Sales Manager"),
    P("Ivo Kestner", "Sales Director"),
    kBlank,
    H("- Additional Support -"),
    P("Jana Morrow", "Production Support"),
    P("Kofi Asante", "Community Manager"),
    P("Lena Haugen", "Finance"),
    P("Marco Silvestri", "Finance"),
    P("Nora Quist", "Finance Director"),
    kBlank,
    H("- Thanks To -"),
    P("Otto Brennan", "CEO"),
    P("Priya Sandoval", "COO"),
    P("Quentin Maule", "Marketing"),
    P("Rosa Ekwueme", "Marketing"),
    P("Stellan Roux", "Marketing & Communications"),
    P("Tamsin Hale", "Sales"),
    P("Umar Feld", "Sales"),
    P("Vera Nakagawa", "Operations"),
    P("Willem Ashby", "Operations Director"),
    kBlank,
    H("- Third Party Credits -"),
    H(kFirstTesters),
    P("Xenia Moll", "Project Manager"),
    P("Yusuf Tarr", "FQA Lead"),
    P("Zora Finch", "QA Tester"),
    P("Anton Reeve", "QA Tester"),
    P("Bea Castillo", "QA Tester"),
    P("Cyril Odum", "Project Manager"),
    P("Delia Frost", "Test Lead"),
    P("Enzo Marchetti", "Certification Lead"),
    P("Flora Iversen", "Certification Lead"),
    P("Gus Whitford", "CQA Tester"),
    P("Helga Sorensen", "CQA Tester"),
    P("Ilan Brock", "CQA Tester"),
    kBlank,
    H(kSecondTesters),
    P("Jasper Quill", "QA Director"),
    P("Katya Demir", "Head of Localisation QA"),
    P("Luis Ortega", "LQA Manager"),
    P("Maren Falk", "LQA Senior Project Manager"),
    P("Nico Albers", "LQA Project Lead"),
    P("Olga Restrepo", "LQA Senior Technician"),
    P("Pavel Hruby", "LQA Senior Technician"),
    P("Quinn Adair", "LQA Technician"),
    P("Rhea Bassett", "LQA Technician"),
    P("Soren Lund", "LQA Technician"),
    P("Talia Mercer", "LQA Technician"),
    P("Ugo Bellini", "LQA Technician"),
    P("Vivian Cole", "QA Manager"),
    P("Wes Hartigan", "Technical Department Manager"),
    P("Ximena Ruiz", "Associate Technical QA Lead"),
    P("Yannick Duval", "Senior Technical QA Analyst"),
    P("Zain Mirza", "Technical QA Analyst"),
    P("Agnes Tully", "Technical QA Analyst"),
    P("Bruno Sato", "Compatibility QA Technician"),
    P("Celia Novak", "Compatibility QA Technician"),
    kBlank,
    H(kThirdTesters),
    P("Dario Lentz", "QA Tester"),
    P("Edith Park", "QA Tester"),
    P("Felix Obuya", "QA Tester"),
    P("Gemma Rook", "QA Tester"),
    kBlank,
    H("- Consultants -"),
    P("Harlan Wyeth", "Wyeth Narrative Consulting"),
    P("Ingrid Sallow", "Sallow & Partners"),
    kBlank,
    H("Thank You to All of Our Friends and Families!"),
};

// Sections close with kEnd here instead of kBlank. The alarm is 200 seconds, which at 60 frames a
// second gives 200 * 60 * 0.8 = 9600 units of travel.
constexpr CreditsLine kSecondCredits[] = {
    H(kDeveloper),
    P("Arlen Vosk", "Team Lead / Design / Story / Programming"),
    P("Mira Castellane", "Design / Story"),
    P("Teodor Halvik", "Story"),
    kEnd,
    H("- Contributors -"),
    P("Sana Orlov", "Pixel Art"),
    P("Jory Penhallow", "Pixel Art / Cinematics"),
    P("Lucia Ferrand", "Additional Pixel Art"),
    P("Ravi Dunmore", "Key Art"),
    P("Ines Kobari", "Key Art"),
    P("Olek Strand", "Animations"),
    P("Nadia Brill", "Music"),
    P("Hollowbell Audio", "Sound"),
    P("Piet Amsel", "Porting"),
    kEnd,
    H("- Publisher Credits -"),
    H(kPublisher),
    P("Callum Reyes", "Producer"),
    P("Dana Whitlock", "Acquistions Manager"),
    P("Emil Varga", "Development Director"),
    P("Farah Lindqvist", "Product Manager"),
    P("Gideon Aloy", "Marketing Director"),
    P("Hanna Petrov", "Sales Manager"),
    P("Ivo Kestner", "Sales Director"),
    kEnd,
    H("- Additional Support -"),
    P("Jana Morrow", "Production Support"),
    P("Kofi Asante", "Community Manager"),
    P("Lena Haugen", "Finance"),
    P("Marco Silvestri", "Finance"),
    P("Nora Quist", "Finance Director"),
    kEnd,
    H("- Thanks To -"),
    P("Otto Brennan", "CEO"),
    P("Priya Sandoval", "COO"),
    P("Quentin Maule", "Marketing"),
    P("Rosa Ekwueme", "Marketing"),
    P("Stellan Roux", "Marketing & Communications"),
    P("Tamsin Hale", "Sales"),
    P("Umar Feld", "Sales"),
    P("Vera Nakagawa", "Operations"),
    P("Willem Ashby", "Operations Director"),
    kEnd,
    H(kFirstTesters),
    P("Xenia Moll", "Project Manager"),
    P("Yusuf Tarr", "FQA Lead"),
    P("Zora Finch", "QA Tester"),
    P("Anton Reeve", "QA Tester"),
    P("Bea Castillo", "QA Tester"),
    kEnd,
    H(kSecondTesters),
    P("Jasper Quill", "QA Director"),
    P("Katya Demir", "Head of Localisation QA"),
    P("Luis Ortega", "LQA Manager"),
    P("Maren Falk", "LQA Senior Project Manager"),
    P("Bea Castillo", "QA Tester"),
    P("Nico Albers", "LQA Project Lead"),
    P("Olga Restrepo", "LQA Senior Technician"),
    P("Pavel Hruby", "LQA Senior Technician"),
    P("Maren Falk", "LQA Senior Project Manager"),
    P("Maren Falk", "LQA Senior Project Manager"),
    P("Maren Falk", "LQA Senior Project Manager"),
    P("Maren Falk", "LQA Senior Project Manager"),
    kEnd,
};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it and
// free nothing.
std::span<const CreditsLine> end_credits_lines() { return kEndCredits; }
// The span's length ends the walk, not kEnd, which only closes a section.
std::span<const CreditsLine> second_credits_lines() { return kSecondCredits; }

// True only in the frame of the press, so it has to be asked every frame.
bool credits_skip_pressed() {
  return static_cast<bool>(keyboard_check_pressed(27)) || input_check_pressed(0, 32778) > 0.5;
}

// Every call creates another fade, so the skip paths test spawn_dim first and set it after.
void credits_hand_over() {
  // obj_dim's Create event has already run when this returns, so the values below replace its
  // fade-in defaults.
  Value i = instance_create_layer(0, 0, "controllers", obj_dim);
  // Draw subtracts the speed, so a negative one darkens: 0, 0.01, 0.02 and so on, about a hundred
  // drawn frames to black. Step also fades the audio only while it is below 0.
  dim_speed.of(i) = -0.01;
  // Create leaves 1, which would start the fade already black.
  dim_alpha.of(i) = 0;
  // Steps of full black, counted once dim_alpha has passed 1.
  alarm_time.of(i) = 1;
  // Create clears this in rm_epilogue_ziv and rm_thanks. The second layer's flag is left as Create
  // chose it.
  dim_music_flag.of(i) = 1;
  // The thanks room's music plays on the third layer, which a fade made there leaves alone: without
  // this it would go on under the title and through the next game.
  dim_music_flag_3.of(i) = 1;
  // Must match the text obj_dim's Alarm_0 compares with; that branch goes to room 1 and does not
  // call game_restart.
  next_location.of(i) = "restart game";
}

}  // namespace xyl
