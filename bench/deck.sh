# Sourced by the whole-program timings: bench_deck CARDS prints the path of a generated deck of
# that many cards, about 105 bytes each, made once and kept for the next runs. The same shape
# as the in-process benchmarks: a hint every third card, a note every fifth and a question file
# every seventh.
bench_deck() {
  local cards="$1"
  local deck="${TMPDIR:-/tmp}/orvanta-bench-deck-$cards.txt"
  if [ ! -s "$deck" ]; then
    awk -v cards="$cards" 'BEGIN {
      printf "[About]\r\nTitle=Benchmark deck\r\nDescription=Generated cards\r\n\r\n"
      for (i = 0; i < cards; i++) {
        printf "[Card]\r\nQuestion.Text=What is the capital of country number %d?\r\n", i
        printf "Answer.Text=City %d\r\n", i
        if (i % 3 == 0) printf "Hint=It starts with C\r\n"
        if (i % 5 == 0) printf "Note=Seen in lesson %d\r\n", i / 5
        if (i % 7 == 0) printf "Question.File=maps/country%d.png\r\n", i
        printf "\r\n"
      }
    }' >"$deck.part"
    mv "$deck.part" "$deck"
  fi
  echo "$deck"
}
